// Routines: when waits end on each clock, stopping, destruction, lateness.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/HostImpl.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// A component whose routines note the frame they resumed in.
class Waiter : public Component {
public:
    // Lines such as "begin@1", in the order the steps ran; the tests compare them as whole
    // strings.
    std::vector<std::string> log;
    std::vector<float> lateness;
    // Read by the condition in Until() at each test, so a test can set it before or after the
    // routine starts.
    bool flag = false;

    // Joins the text and the current frame number, so Note("end") in frame 61 adds "end@61". One
    // entry thus tells both what ran and when.
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }

    Routine Timed(double seconds, Clock clock) {
        Note("begin");
        // Awaiting a TimedWait gives back how late the routine resumed, in seconds past the due
        // time.
        float late = co_await TimedWait{seconds, clock};
        lateness.push_back(late);
        Note("end");
    }
    Routine Until() {
        Note("begin");
        co_await wait_until([this] { return flag; });
        Note("end");
    }
    Routine NextFrameThenEnd() {
        Note("begin");
        co_await next_frame();
        Note("next");
        co_await end_of_frame();
        Note("eof");
    }
    // Leaves no entry when it starts, since the first Note comes after the first wait.
    // StoppingDropsPendingWork counts on this.
    Routine Forever() {
        for (;;) {
            co_await wait_seconds(0.1);
            Note("tick");
        }
    }
    // The wait comes first so that the exception is thrown when the routine is resumed in a later
    // frame, not inside StartRoutine.
    Routine Throws() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public enginetest::EngineTest {
protected:
    // Makes the component on the first call and runs one frame, so that waits begun afterwards
    // start in frame 1 at 1/60 s. Later calls return the same component and run no frame. The
    // frame numbers the tests expect rest on this, so an extra frame here would shift them all.
    Waiter& waiter() {
        if (!w_) {
            w_ = &Make("waiter").Add<Waiter>();
            run.RunFrame();  // frame 1
        }
        return *w_;
    }
    Waiter* w_ = nullptr;
};

TEST_F(RoutineTest, StartedRoutineRunsAtOnceUpToItsFirstWait) {
    Waiter& w = waiter();
    w.StartRoutine(w.Timed(1, Clock::Game));
    // No frame has run since StartRoutine, so the entry shows that the body up to the first
    // co_await ran inside that call.
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "begin@1");
}

struct DueCase {
    const char* name;
    double seconds;
    Clock clock;
    // Waits begin at 1/60 s and frame n ends at n/60 s. One second is due at 61/60 s, which is
    // frame 61. With 1.001 s the due time is about 1.0177 s, past frame 61 (1.0167 s), so the wait
    // ends in frame 62.
    long endFrame;  // at 60 frames per second, waits begun in frame 1
};

class RoutineDueTest : public RoutineTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(RoutineDueTest, WaitEndsOnTheFirstFrameAtOrAfterItsDueTime) {
    const DueCase& c = GetParam();
    Waiter& w = waiter();
    w.StartRoutine(w.Timed(c.seconds, c.clock));
    // Goes past the latest end in the table, frame 121 for two seconds, so that each case has time
    // to finish.
    run.RunFrames(130);
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[1], "end@" + std::to_string(c.endFrame));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineDueTest,
                         ::testing::Values(DueCase{"zero", 0, Clock::Game, 2},          //
                                           DueCase{"negative", -5, Clock::Game, 2},     //
                                           DueCase{"zeroReal", 0, Clock::Real, 2},      //
                                           DueCase{"oneFrame", 1.0 / 60, Clock::Game, 2},
                                           DueCase{"halfFrame", 0.5 / 60, Clock::Real, 2},
                                           DueCase{"oneSecond", 1, Clock::Game, 61},
                                           DueCase{"oneSecondReal", 1, Clock::Real, 61},
                                           DueCase{"justOver", 1.001, Clock::Game, 62},
                                           DueCase{"twoSeconds", 2, Clock::Real, 121}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts its waits from inside a frame (Update), where the frame's clock is
// already at or past a zero wait's due time.
class InFrame : public Component {
public:
    std::vector<long> resumes;
    int zeroLoops = 0;
    // Update comes every frame; this keeps the two routines from being started again.
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        StartRoutine(ZeroWait());
        StartRoutine(ZeroLoop());
    }
    // Notes the frame before and after each wait. A zero and a negative wait each cost one frame,
    // hence 1, 2, 3 when started in frame 1.
    Routine ZeroWait() {
        resumes.push_back(Time::FrameCount());
        co_await wait_seconds(0);
        resumes.push_back(Time::FrameCount());
        co_await wait_seconds_realtime(-1);
        resumes.push_back(Time::FrameCount());
    }
    // If a zero wait could end in the frame it began in, this loop would go round without giving
    // the frame back. Each pass has to cost one frame.
    Routine ZeroLoop() {
        for (;;) {
            co_await wait_seconds(0);
            ++zeroLoops;
        }
    }
};

TEST_F(RoutineTest, ZeroWaitStartedInsideAFrameEndsOnTheNextFrame) {
    auto& f = Make("f").Add<InFrame>();
    run.RunFrames(5);
    EXPECT_EQ(f.resumes, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(f.zeroLoops, 4) << "once per frame, frames 2 to 5";
}

TEST_F(RoutineTest, GameWaitsStandStillAtRateZeroWhileRealWaitsRunOn) {
    Waiter& w = waiter();
    // Made after frame 1 has run, and its routine starts before the next frame, so both waits
    // begin at the same moment.
    Waiter& r = Make("real").Add<Waiter>();
    w.StartRoutine(w.Timed(0.5, Clock::Game));
    r.StartRoutine(r.Timed(0.5, Clock::Real));
    // Set once both waits are pending: the game wait has to stop part way, while the real one
    // comes due during the two seconds that follow.
    Time::SetTimeScale(0);
    run.RunSeconds(2);
    EXPECT_EQ(w.log.size(), 1u) << "game time stood still";
    EXPECT_EQ(r.log.size(), 2u);
    EXPECT_EQ(Time::DeltaTime(), 0);
    EXPECT_GT(Time::UnscaledDeltaTime(), 0);
    Time::SetTimeScale(1);
    run.RunFrames(29);  // 29/60 s of game time since the wait began
    EXPECT_EQ(w.log.size(), 1u);
    // The 30th frame brings the game time since the start to 30/60 s, exactly the 0.5 s asked for.
    run.RunFrames(1);
    EXPECT_EQ(w.log.size(), 2u);
}

TEST_F(RoutineTest, LatenessIsHowFarTheFrameClockPassedTheDueTime) {
    Waiter& w = waiter();  // frame 1 ends at 1/60
    w.StartRoutine(w.Timed(0.26, Clock::Real));   // due 0.2767: resumes at frame 17 (0.2833)
    // Due at once instead of a second ago, so the next frame is 1/60 s late, not 1/60 + 1 s.
    w.StartRoutine(w.Timed(-1, Clock::Real));     // due in the past: late from when it began
    run.RunFrames(20);
    ASSERT_EQ(w.lateness.size(), 2u);
    EXPECT_NEAR(w.lateness[0], 1.0 / 60, 1e-5);   // the negative wait ends first (next frame)
    // Frame 17 ends at 0.2833 s and the wait was due at 0.2767 s, so it is about 0.0067 s late.
    EXPECT_NEAR(w.lateness[1], 17.0 / 60 - (1.0 / 60 + 0.26), 1e-5);
}

TEST_F(RoutineTest, ConditionIsTestedOncePerFrameFromTheNextFrame) {
    Waiter& w = waiter();
    int tests = 0;
    struct Counting : Component {
        // The condition adds to the test's own counter each time it is tested and holds from the
        // third time on. The count therefore shows both how often it was tested and that testing
        // stopped.
        Routine Wait(int* n) {
            co_await wait_until([n] { return ++*n >= 3; });
        }
    };
    auto& c = Make("c").Add<Counting>();
    c.StartRoutine(c.Wait(&tests));
    // Starting the routine does not test the condition, not even once.
    EXPECT_EQ(tests, 0);
    run.RunFrames(5);
    EXPECT_EQ(tests, 3);  // frames 2, 3, 4; done after

    w.flag = true;  // already true: still not in the frame that started the wait
    w.StartRoutine(w.Until());
    EXPECT_EQ(w.log.size(), 1u);
    // Frames 1 to 6 have run by now, so this is frame 7, the first in which the condition is
    // looked at.
    run.RunFrame();
    EXPECT_EQ(w.log.back(), "end@7");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    Waiter& w = waiter();
    w.StartRoutine(w.NextFrameThenEnd());
    run.RunFrame();
    // Both waits end in frame 2: a routine resumed by next_frame() can still catch the end of that
    // same frame.
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin@1", "next@2", "eof@2"}));
}

TEST_F(RoutineTest, EndOfFrameAskedForAtTheEndOfAFrameWaitsForTheNextOne) {
    Waiter& w = waiter();
    struct Twice : Component {
        std::vector<long> frames;
        Routine Run() {
            co_await end_of_frame();
            frames.push_back(Time::FrameCount());
            // Asked for while the end of frame 2 is being handled. If it were served in that same
            // pass, the frames noted would be 2 and 2.
            co_await end_of_frame();
            frames.push_back(Time::FrameCount());
        }
    };
    auto& t = Make("t").Add<Twice>();
    t.StartRoutine(t.Run());
    run.RunFrames(3);
    EXPECT_EQ(t.frames, (std::vector<long>{2, 3}));
    (void)w;
}

TEST_F(RoutineTest, StoppingDropsPendingWork) {
    Waiter& w = waiter();
    RoutineId a = w.StartRoutine(w.Forever());
    w.StartRoutine(w.Timed(0.5, Clock::Real));
    run.RunSeconds(0.25);
    // Counts the timed routine's "begin" along with the ticks, so two entries mean at least one
    // tick.
    std::size_t ticks = w.log.size();
    EXPECT_GE(ticks, 2u);
    w.StopRoutine(a);
    // Long enough for the 0.5 s wait to end. Had the stopped loop gone on, its later ticks would
    // follow that "end" and the last entry would be a tick.
    run.RunSeconds(1);
    std::size_t afterOne = w.log.size();
    EXPECT_EQ(w.log.back().rfind("end", 0), 0u) << "the other routine went on";
    w.StartRoutine(w.Forever());
    w.StartRoutine(w.Timed(0.5, Clock::Game));
    // Stops both before a frame runs. The loop has noted nothing yet and the timed routine just
    // its "begin", hence the one extra entry below.
    w.StopAllRoutines();
    run.RunSeconds(1);
    EXPECT_EQ(w.log.size(), afterOne + 1) << "only the begin of the stopped timed routine";
}

TEST_F(RoutineTest, RoutineOfADestroyedComponentNeverResumes) {
    // Kept in the test and not in the component, so it can still be read once the component is
    // gone.
    bool resumed = false;
    struct Owner : Component {
        Routine Later(bool* flag) {
            co_await wait_seconds_realtime(0.1);
            *flag = true;
        }
    };
    auto& o = Make("o").Add<Owner>();
    o.StartRoutine(o.Later(&resumed));
    Destroy(o.gameObject());
    // Well past the 0.1 s wait, so a routine that was still pending would have set the flag.
    run.RunSeconds(1);
    EXPECT_FALSE(resumed);
    // A routine that stops its own component's routines while running ends there.
    struct SelfStop : Component {
        int after = 0;
        Routine Run() {
            co_await next_frame();
            // Stopping does not cut off the running step. The code goes on to the next co_await
            // and is not resumed from there, so the count stays at 1.
            StopAllRoutines();
            ++after;  // this step still finishes
            co_await next_frame();
            ++after;
        }
    };
    auto& s = Make("s").Add<SelfStop>();
    s.StartRoutine(s.Run());
    run.RunFrames(4);
    EXPECT_EQ(s.after, 1);
}

TEST_F(RoutineTest, ExceptionInARoutineLogsAndEndsIt) {
    Waiter& w = waiter();
    w.StartRoutine(w.Throws());
    run.RunFrames(3);
    EXPECT_TRUE(run.log().Contains("boom"));
    // A routine that threw must not stay behind in the scheduler as pending.
    EXPECT_EQ(run.host().Impl().scheduler.PendingRoutineCount(), 0u);
}

TEST_F(RoutineTest, ManyWaitersResumeInDueOrder) {
    struct Many : Component {
        std::vector<int> order;
        Routine One(int i, double s) {
            co_await wait_seconds(s);
            order.push_back(i);
        }
    };
    auto& m = Make("m").Add<Many>();
    // The two waits of 0.1 s (1 and 3) tie and resume in the order they were started. The 30 s
    // wait (8) is still pending after 3 s, so eight of the nine show up in the result.
    double dues[] = {0.5, 0.1, 0.3, 0.1, 0.2, 2.5, 1.5, 0.9, 30};
    for (int i = 0; i < 9; ++i) m.StartRoutine(m.One(i, dues[i]));
    run.RunSeconds(3);
    EXPECT_EQ(m.order, (std::vector<int>{1, 3, 4, 2, 0, 7, 6, 5}));
    // Long and short waits that fall due in the same frame keep their order.
    m.order.clear();
    // At 3 s: a long wait, due at 4.19 s. At 3.5 s: short ones due at 4.185 s
    // and 4.196 s. All three end in the frame that ends at 4.2 s.
    m.StartRoutine(m.One(0, 1.19));
    run.RunSeconds(0.5);
    m.StartRoutine(m.One(1, 0.685));
    m.StartRoutine(m.One(2, 0.696));
    run.RunSeconds(1);
    // Within one frame the due times decide, 4.185, 4.19 and 4.196 s, not the order of starting,
    // which was 0, 1, 2.
    EXPECT_EQ(m.order, (std::vector<int>{1, 0, 2}));
}

}  // namespace
