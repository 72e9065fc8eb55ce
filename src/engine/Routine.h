#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//     Routine ArrowTopFixed::waitThenResetCollided() {
//         co_await wait_seconds(0.4f);   // game time: stands still while paused
//         collided = false;
//     }
//     ...
//     StartRoutine(waitThenResetCollided());
//
// A started routine runs at once up to its first wait. A wait ends on the
// first frame whose clock reads at or after its due time, and never in the
// frame that started it (a zero or negative wait ends on the next frame).
// Game-time waits stand still while the clock rate is 0; real-time waits run
// on. Stopping a component's routines, or destroying the component, destroys
// the coroutine frames: pending work is dropped and never resumed. Disabling
// a component or deactivating its object does not stop its routines.
// wait_until is tested once per frame from the frame after the wait began;
// next_frame resumes in the next frame's routine phase; end_of_frame at the
// end of this frame (of the next one when asked for during the end phase).
// An exception that leaves a routine writes one log line and ends it.
//
// Every timed wait yields how late it was resumed, in seconds of its own clock
// (the frame's clock minus the due time, or minus the time the wait began if
// that is later; never negative), so a routine can make up for the part of a
// frame it could not see:
//
//     float late = co_await wait_seconds_realtime(delay);
#include <cstdint>
#include <functional>

#include "engine/Coroutine.h"

namespace engine {

class Component;
class HostImpl;

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        std::uint64_t id = 0;
        float lateness = 0;  // written by the scheduler before a timed wait resumes
        HostImpl* host = nullptr;  // the scheduler that runs it

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;  // logs the routine's failure and ends it
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();  // a routine that was never started is simply dropped

    // Hands the coroutine over to the scheduler (used by Component::StartRoutine).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Which clock a timed wait counts.
enum class Clock { Game, Real };

// Identifies one started routine, so that it can be stopped on its own.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

struct TimedWait {
    double seconds;
    Clock clock;
    Routine::promise_type* promise = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    float await_resume() const noexcept { return promise ? promise->lateness : 0.0f; }
};

struct ConditionWait {
    std::function<bool()> condition;  // tested once per frame, after every frame's calls

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct FrameWait {
    bool endOfFrame;  // false: resume next frame (routine phase); true: at the end of this frame

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline TimedWait wait_seconds(double seconds) { return {seconds, Clock::Game}; }
inline TimedWait wait_seconds_realtime(double seconds) { return {seconds, Clock::Real}; }
inline ConditionWait wait_until(std::function<bool()> condition) { return {std::move(condition)}; }
inline FrameWait next_frame() { return {false}; }
inline FrameWait end_of_frame() { return {true}; }

}  // namespace engine
