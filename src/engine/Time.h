#pragma once
// The two clocks of a frame. Game time runs at the clock rate (0 or 1) and
// stops while it is 0; real time always runs.
namespace engine {

class Time {
public:
    static float DeltaTime();          // game seconds since the previous frame
    static float UnscaledDeltaTime();  // real seconds since the previous frame
    static double GameTime();          // game seconds since the host started
    static double RealTime();          // real seconds since the host started
    static float TimeScale();          // the clock rate
    static void SetTimeScale(float rate);
    static long FrameCount();

    // Inside FixedUpdate: the game time of one physics step, and its length
    // in real time. The physics clock (game seconds simulated so far) lags the
    // frame's game time by less than one step.
    static float FixedDeltaTime();
    static float FixedUnscaledDeltaTime();
    static double FixedTime();
};

}  // namespace engine
