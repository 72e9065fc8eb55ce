#pragma once
// The host's clocks: game time (which runs at the clock rate), real time,
// the frame's lengths and count, and the fixed physics step's. Only engine
// sources include this file.

namespace engine {

struct Clocks {
    double gameTime = 0, realTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float timeScale = 1;
    long frameCount = 0;
    double fixedTime = 0;
    float fixedDelta = 0, fixedUnscaledDelta = 0;
};

}  // namespace engine
