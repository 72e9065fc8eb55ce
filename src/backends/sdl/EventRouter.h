#pragma once
// Turns SDL's window, key, mouse and touch events into the host's input
// calls: arrow keys (and a few others) as key down and up, the mouse as
// pointer 0 and each finger as its own pointer from 1 on, in logical pixels
// from the lower-left corner (moves while held, and the wheel), the phone's
// back key as escape, and focus loss / minimising as app pause.
#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <optional>

#include "base/Math.h"
#include "engine/Host.h"
#include "engine/Input.h"

namespace sdl {

// The game's key for an SDL key, when the game listens to that key.
std::optional<engine::Key> EngineKey(SDL_Keycode code);

// What the router calls: the host, or a recorder in tests.
class InputTarget {
public:
    virtual ~InputTarget() = default;
    virtual void KeyDown(engine::Key key) = 0;
    virtual void KeyUp(engine::Key key) = 0;
    virtual void PointerDown(int pointerId, engine::Vec2 screenPixelsFromBottomLeft) = 0;
    virtual void PointerUp(int pointerId, engine::Vec2 screenPixelsFromBottomLeft) = 0;
    virtual void ApplicationPause(bool paused) = 0;
    // A held pointer moved (lists scroll by drag); the wheel turned.
    virtual void PointerMove(int pointerId, engine::Vec2 screenPixelsFromBottomLeft) { (void)pointerId, (void)screenPixelsFromBottomLeft; }
    virtual void MouseWheel(float steps) { (void)steps; }
    // Text from the platform's text input (UTF-8).
    virtual void TypeText(const char* text) { (void)text; }
};

class HostInput : public InputTarget {
public:
    explicit HostInput(engine::Host& host) : host_(host) {}
    // How long before the end of the frame that takes it in the key, touch
    // or mouse press being handled was made (the frame loop sets it around
    // each press).
    double pressSecondsBefore = 0;
    void KeyDown(engine::Key key) override { host_.KeyDown(key, pressSecondsBefore); }
    void KeyUp(engine::Key key) override { host_.KeyUp(key); }
    void PointerDown(int id, engine::Vec2 p) override { host_.PointerDown(id, p, pressSecondsBefore); }
    void PointerUp(int id, engine::Vec2 p) override { host_.PointerUp(id, p); }
    void ApplicationPause(bool paused) override { host_.ApplicationPause(paused); }
    void PointerMove(int id, engine::Vec2 p) override { host_.PointerMove(id, p); }
    void MouseWheel(float steps) override { host_.MouseWheel(steps); }
    void TypeText(const char* text) override { host_.TypeText(text); }

private:
    engine::Host& host_;
};

class EventRouter {
public:
    enum class Action { None, Quit, ToggleFullscreen };

    // The logical screen the game is laid out on (mouse events arrive in
    // its pixels already; finger events as 0..1 of it).
    EventRouter(InputTarget& target, int logicalWidth, int logicalHeight)
        : target_(target), width_(logicalWidth), height_(logicalHeight) {}

    Action Handle(const SDL_Event& event);
    // The game's screen took another shape (the page follows the phone's rotation).
    void SetLogicalSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    bool Paused() const { return paused_; }
    int FingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    void SetPaused(bool paused);
    int FingerPointer(SDL_FingerID finger, bool create);

    InputTarget& target_;
    int width_, height_;
    bool paused_ = false;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace sdl
