#pragma once
// The visible world size through the main camera, recomputed on every read.
namespace game {

class ScreenSize {
public:
    static float GetScreenToWorldWidth();
    static float GetScreenToWorldHeight();
};

}  // namespace game
