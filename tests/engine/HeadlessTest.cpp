// The headless backend: virtual clock, scripted keys and presses, audio that
// keeps time, scripted adverts, the in-memory store and log.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Notes what the keyboard said in each frame.
class KeyWatcher : public Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        // Time::FrameCount already holds the number of the running frame here, so the first frame
        // after the start records "@1".
        std::string f = std::to_string(Time::FrameCount());
        // The three checks run in a fixed order, so within one frame "down" is noted before "up"
        // and "up" before "held"; the expected lists of the tests rely on that order.
        if (Input::GetKeyDown(Key::Left)) seen.push_back("down@" + f);
        if (Input::GetKeyUp(Key::Left)) seen.push_back("up@" + f);
        if (Input::GetKey(Key::Left)) seen.push_back("held@" + f);
    }
};

class HeadlessTest : public enginetest::EngineTest {};

TEST_F(HeadlessTest, FramesEndAtWholeStepsOfTheVirtualClock) {
    EXPECT_EQ(run.Now(), 0);
    run.RunFrames(3);
    EXPECT_DOUBLE_EQ(run.Now(), 3.0 / 60);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_NEAR(Time::RealTime(), 3.0 / 60, 1e-12);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60, 1e-7);
    // One second is 60 more steps, which takes the count from 3 to 63.
    run.RunSeconds(1);
    EXPECT_EQ(run.Frames(), 63);
    // RunUntil stops as soon as the condition holds, here after 7 of the 60 frames its limit would
    // allow. When the condition never holds it uses up the limit and returns false: 0.5 s is 30
    // frames, so 70 becomes 100.
    EXPECT_TRUE(run.RunUntil([] { return Time::FrameCount() >= 70; }, 1));
    EXPECT_EQ(Time::FrameCount(), 70);
    EXPECT_FALSE(run.RunUntil([] { return false; }, 0.5));
    EXPECT_EQ(Time::FrameCount(), 100);
}

struct KeyCase {
    const char* name;
    // Both are seconds on the virtual clock, written as k/60 so that a case can be read in frames.
    double down, up;
    std::vector<std::string> expected;  // at 60 fps; frame k ends at k/60
};

class KeyScriptTest : public HeadlessTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyScriptTest, KeyEventsArriveInTheFirstFrameAtOrAfterTheirTime) {
    const KeyCase& c = GetParam();
    auto& w = Make("w").Add<KeyWatcher>();
    run.KeyDownAt(Key::Left, c.down);
    run.KeyUpAt(Key::Left, c.up);
    // 12 frames, well past the last event of any case, so a late or repeated event would show up
    // in the list too.
    run.RunSeconds(0.2);
    EXPECT_EQ(w.seen, c.expected);
}

// In midFrame the press at 1.5/60 is first covered by frame 2 and the release at 2.2/60 by frame
// 3. When both fall inside one frame, it reports down and up but never held, so a very short press
// is not lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyScriptTest,
    ::testing::Values(KeyCase{"exactFrameEnd", 2.0 / 60, 4.0 / 60, {"down@2", "held@2", "held@3", "up@4"}},
                      KeyCase{"midFrame", 1.5 / 60, 2.2 / 60, {"down@2", "held@2", "up@3"}},
                      KeyCase{"downAndUpBeforeOneFrame", 1.1 / 60, 1.9 / 60, {"down@2", "up@2"}},
                      KeyCase{"atTimeZero", 0, 1.0 / 60, {"down@1", "up@1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessTest, PressKeyHoldsForItsTime) {
    auto& w = Make("w").Add<KeyWatcher>();
    run.PressKey(Key::Left, 0.1, 0.05);
    run.RunSeconds(0.3);
    // The press at 0.1 s falls at the end of frame 6, and the release at 0.1 + 0.05 = 0.15 s at
    // the end of frame 9.
    EXPECT_EQ(w.seen.front(), "down@6");
    EXPECT_EQ(w.seen.back(), "up@9");
}

// A press the backend read late says how long before the frame's end it was
// made, for that frame only; a second "down" of a held key changes nothing.
TEST_F(HeadlessTest, AKeyPressCarriesHowLongAgoItWasMade) {
    struct Watcher : Component {
        std::vector<double> before;
        // One value is kept per frame, including frames without a press, so the index in the list
        // is the frame number less one.
        void Update() override { before.push_back(Input::KeyDownSecondsBefore(Key::Left)); }
    };
    auto& w = Make("w").Add<Watcher>();
    run.RunFrame();
    run.host().KeyDown(Key::Left, 0.012);
    run.RunFrame();
    run.host().KeyDown(Key::Left, 0.030);  // already held
    run.RunFrame();
    // Letting go and pressing again within one frame makes a fresh press. It is given no age, so
    // the frame reads 0 and not the 0.012 of the earlier press.
    run.host().KeyUp(Key::Left);
    run.host().KeyDown(Key::Left);
    run.RunFrame();
    run.host().KeyUp(Key::Left);
    run.host().KeyDown(Key::Left, -1);  // no moment in the future
    run.RunFrame();
    // Frame 1 has no press, frame 2 has the 0.012 one, frame 3 ignores the repeat of the held key,
    // frame 4 has a press without an age, and in frame 5 the negative age becomes 0.
    EXPECT_EQ(w.before, (std::vector<double>{0, 0.012, 0, 0, 0}));
    EXPECT_EQ(Input::KeyDownSecondsBefore(Key::Right), 0);
}

// A touch or a click read late says so too, to the button it lands on,
// while its press is handled; a release carries nothing.
TEST_F(HeadlessTest, APointerPressCarriesHowLongAgoItWasMade) {
    auto& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    auto& o = Make("Btn", &canvas);
    // The button fills the 540 x 960 screen around its centre, so each press at (270, 480) lands
    // on it.
    o.Add<UiRect>().sizeDelta = {540, 960};
    o.Add<UiImage>().raycastTarget = true;
    auto& button = o.Add<UiButton>();
    std::vector<double> before;
    // The age is read inside the handler because it counts only while the press is being handled.
    button.onPointerDown.push_back([&] { before.push_back(button.PressSecondsBefore()); });
    run.RunFrame();
    // All three presses wait for the same frame, so each must keep its own age: the 0.045 of
    // pointer 1 must not leak into pointer 0, which gives none.
    run.host().PointerDown(1, {270, 480}, 0.045);
    run.host().PointerUp(1, {270, 480});
    run.host().PointerDown(0, {270, 480});
    run.host().PointerUp(0, {270, 480});
    run.host().PointerDown(2, {270, 480}, -0.2);  // no moment in the future
    run.RunFrame();
    EXPECT_EQ(before, (std::vector<double>{0.045, 0, 0}));
}

TEST_F(HeadlessTest, AudioPlaysForItsLengthOnTheRealClock) {
    // The 1000 floats are interleaved over 2 channels, which leaves 500 sample frames at 1000 Hz,
    // hence 0.5 s.
    auto clip = AudioClip::FromSamples("beep", {1000, 2, std::vector<float>(1000, 0.0f)});  // 0.5 s stereo
    EXPECT_NEAR(clip->Length(), 0.5, 1e-12);
    GameObject& o = Make("players");
    auto& inst = o.Add<AudioSource>();
    auto& voice = o.Add<AudioSource>();
    inst.clip = voice.clip = clip;
    run.RunFrame();
    // Both sources start before the next frame runs, so their voices must begin together;
    // instruments and vocals would drift apart otherwise.
    inst.Play();
    voice.Play();
    run.RunFrame();
    const auto* first = run.audio().Find(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(run.audio().VoicesStartedWith(0), (std::vector<platform::VoiceId>{0, 1})) << "same frame, same commit";
    EXPECT_TRUE(inst.IsPlaying());
    Time::SetTimeScale(0);  // a paused game keeps real time
    AudioListener::SetPause(true);
    EXPECT_TRUE(run.audio().Paused());
    // The position is read and not assumed, since the voice has already moved on a little by the
    // time the pause comes.
    const double stoodAt = inst.Time();
    // Four times the length of the clip: a voice that kept running under the pause would have
    // ended by now.
    run.RunSeconds(2);
    EXPECT_TRUE(inst.IsPlaying()) << "a paused voice stands still where it is";
    EXPECT_NEAR(inst.Time(), stoodAt, 1e-9);
    AudioListener::SetPause(false);
    run.RunSeconds(0.4);
    EXPECT_TRUE(inst.IsPlaying());
    EXPECT_NEAR(inst.Time(), stoodAt + 0.4, 1e-9) << "and goes on from there";
    // 0.4 + 0.12 = 0.52 s have now been played since the pause, more than the 0.5 s clip holds,
    // wherever the voice stood before.
    run.RunSeconds(0.12);
    EXPECT_FALSE(inst.IsPlaying());
    EXPECT_FALSE(voice.IsPlaying());
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(run.audio().MasterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.25f);
    Time::SetTimeScale(1);
}

TEST_F(HeadlessTest, LoopingVoicesPlayUntilStopped) {
    GameObject& o = Make("music");
    auto& src = o.Add<AudioSource>();
    src.clip = SilentClip(0.2);
    src.loop = true;
    src.Play();
    // Five times the length of the clip, so the voice must have wrapped round to be still playing.
    run.RunSeconds(1);
    EXPECT_TRUE(src.IsPlaying());
    src.Stop();
    // No frame runs between Stop and this check: stopping takes effect at once, for the source and
    // for the backend's count.
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(run.audio().PlayingCount(), 0);
}

TEST_F(HeadlessTest, PlayOnAwakeStartsWithTheObject) {
    auto clip = SilentClip(5);
    // The builder holds clip by reference and runs when the scene is loaded, so clip has to live
    // until then.
    SceneManager::Register("Menu", [&](Scene& s) {
        auto& a = s.Create("menu music").Add<AudioSource>();
        // Both fields are set after Add has returned, so playback can only begin later, once the
        // object wakes.
        a.clip = clip;
        a.playOnAwake = true;
    });
    run.LoadScene("Menu");
    ASSERT_NE(FindObjectOfType<AudioSource>(), nullptr);
    EXPECT_TRUE(FindObjectOfType<AudioSource>()->IsPlaying());
}

TEST_F(HeadlessTest, ScriptedAdsAnswerEachShowWithItsOwnTokenOnALaterFrame) {
    using platform::AdEvent;
    platform::Ads& ads = *run.host().Services().ads;
    std::vector<std::pair<AdEvent, platform::ShowToken>> heard;
    for (AdEvent e : {AdEvent::RewardedVideoAdRewarded, AdEvent::RewardedVideoAdShowFailed,
                      AdEvent::RewardedVideoAdClosed})
        ads.Subscribe(e, [&](const platform::AdNotice& n) { heard.push_back({n.event, n.token}); });
    // The outcome is queued before the show it answers; false makes that show fail.
    run.ads().QueueOutcome(false);
    const platform::ShowToken first = ads.ShowRewardedVideo("DoubleCoins");
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "one advert on screen at a time";
    // A show asked for while another is on screen gets token 0, which no accepted show uses. Its
    // failure is still reported, on the next frame and after that of the first show.
    EXPECT_EQ(ads.ShowRewardedVideo("Coins"), 0u);
    EXPECT_TRUE(heard.empty()) << "never inside the show call";
    run.RunFrame();
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, platform::ShowToken>>{
                         {AdEvent::RewardedVideoAdShowFailed, first}, {AdEvent::RewardedVideoAdShowFailed, 0}}))
        << "the refused show fails with no token of a show";
    heard.clear();

    run.ads().QueueOutcome({headless::ScriptedAds::Outcome::Reward, 0.5});
    const platform::ShowToken second = ads.ShowRewardedVideo("Coins");
    EXPECT_NE(second, first);
    // The reward is due 0.5 s after the show: nothing is heard at 0.4 s, and both events have come
    // by 0.6 s, the reward before the close.
    run.RunSeconds(0.4);
    EXPECT_TRUE(heard.empty()) << "the reward comes after its delay";
    run.RunSeconds(0.2);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, platform::ShowToken>>{
                         {AdEvent::RewardedVideoAdRewarded, second}, {AdEvent::RewardedVideoAdClosed, second}}));
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    run.ads().SetAvailable(false);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
}

TEST_F(HeadlessTest, TapObjectPressesAWidgetByName) {
    GameObject& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    GameObject& btn = Make("PlayBtn", &canvas);
    // The button sits away from the centre, so the tap only counts if its place is worked out from
    // the widget.
    btn.Add<UiRect>().anchoredPosition = {100, -300};
    int clicks = 0;
    btn.Add<UiButton>().onClick.push_back([&] { ++clicks; });
    run.RunFrame();
    EXPECT_TRUE(run.TapObject("PlayBtn"));
    // TapObject only schedules the press and release and tells whether the name was found; frames
    // must run before the click is counted.
    run.RunSeconds(0.2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(run.TapObject("Missing"));
}

TEST_F(HeadlessTest, PressableControlsLeaveOutCoveredAndDisabledOnes) {
    GameObject& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    auto button = [&](const char* name, engine::Vec2 at, const char* operation) -> UiButton& {
        GameObject& o = Make(name, &canvas);
        o.Add<UiRect>().anchoredPosition = at;
        auto& b = o.Add<UiButton>();
        b.operation = operation;
        return b;
    };
    button("PlayBtn", {0, 200}, "StartGame");
    // This one is uncovered and left out only because it is not interactable, so the two reasons
    // for leaving a control out are tested apart.
    button("ShopBtn", {0, 0}, "ShowPanel:CoinShop").interactable = false;
    button("BackBtn", {0, -200}, "Back");
    GameObject& cover = Make("CoverPnl", &canvas);  // later in the tree: on top of BackBtn
    cover.Add<UiRect>().anchoredPosition = {0, -200};
    cover.Add<UiImage>().raycastTarget = true;
    run.RunFrame();
    auto controls = run.PressableControls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].path, "Canvas/PlayBtn");
    EXPECT_EQ(controls[0].operation, "StartGame");
    cover.SetActive(false);
    // PlayBtn and BackBtn remain. No frame is needed in between, as the list is worked out anew on
    // each call.
    EXPECT_EQ(run.PressableControls().size(), 2u);
    EXPECT_TRUE(headless::PathEndsWith("Canvas/List/12/Unlock", "12/Unlock"));
    // The ending has to begin at a whole path segment: "112/Unlock" ends in the letters
    // "12/Unlock" but names another row.
    EXPECT_FALSE(headless::PathEndsWith("Canvas/List/112/Unlock", "12/Unlock"));
    EXPECT_TRUE(headless::PathEndsWith("Unlock", "Unlock"));
}

TEST(HeadlessStoreTest, AnOutsideStoreIsUsedAndOutlivesTheRunner) {
    // Declared outside the block so that it outlives the runner, which uses it without owning it.
    headless::MemoryStore store;
    {
        headless::HeadlessOptions o;
        o.store = &store;
        headless::HeadlessRunner run(o);
        // The runner makes no memory store of its own when it is given one, so this accessor has
        // nothing to return.
        EXPECT_EQ(run.memoryStore(), nullptr);
        Store::SetInt("Week1", 1);
    }
    EXPECT_EQ(store.GetInt("Week1"), 1);
    headless::HeadlessOptions o;
    o.store = &store;
    headless::HeadlessRunner again(o);
    EXPECT_EQ(Store::GetInt("Week1"), 1);
}

// Writes a line from inside a frame.
class Talker : public Component {
public:
    std::string line;
    void Update() override { Log::Write(line); }
};

TEST(HeadlessTwoRunnersTest, AFrameReachesItsOwnHostEvenWhenAnotherIsNewer) {
    headless::HeadlessRunner first;
    // This must come before the second runner is made, because the active scene belongs to
    // whichever host is current.
    SceneManager::GetActiveScene().Create("t").Add<Talker>().line = "from the first";
    headless::HeadlessRunner second;  // now the current one outside frames
    // During its own frame the first runner becomes the current host, so the line from Update
    // lands in its log; afterwards the second is current again.
    first.RunFrame();
    EXPECT_TRUE(first.log().Contains("from the first"));
    EXPECT_FALSE(second.log().Contains("from the first"));
    Log::Write("outside a frame");
    EXPECT_TRUE(second.log().Contains("outside a frame"));
}

TEST(HeadlessLogTest, LinesCanBeSearched) {
    headless::MemoryLog log;
    log.Write("collided");
    log.Write("pressed + collided");
    EXPECT_TRUE(log.Contains("pressed"));
    // Count counts lines that contain the text, not lines equal to it, so both lines match.
    EXPECT_EQ(log.Count("collided"), 2);
    // Since takes the number of lines to skip. Tests can note the log's size before a step and
    // then read only what that step wrote.
    EXPECT_EQ(log.Since(1), (std::vector<std::string>{"pressed + collided"}));
    EXPECT_FALSE(log.Contains("missed"));
}

}  // namespace
