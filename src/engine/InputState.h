#pragma once
// The host's input: the events queued since the last frame, and the keys,
// pointers and wheel as the frame sees them. Only engine sources include
// this file.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/Math.h"
#include "engine/Input.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;

struct InputState {
    struct Event {
        enum Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Wheel } kind;
        Key key = Key::Count;
        int pointerId = 0;
        Vec2 position;
        double secondsBefore = 0;  // a key or pointer press: how long before the frame's end it happened
    };
    std::vector<Event> queuedInput;  // since the last frame's input phase
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{}, keyDown{}, keyUp{};
    std::array<double, static_cast<int>(Key::Count)> keyDownBefore{};
    // Keys that went down while a full-screen advert covered the game: the
    // game never sees them, only the advert's own controls.
    std::array<bool, static_cast<int>(Key::Count)> advertKeyDown{};
    std::map<int, Ref<GameObject>> pointerTargets;
    struct PointerState {
        Vec2 position;
        bool held = false, down = false;
    };
    std::map<int, PointerState> pointers;
    float wheelDelta = 0;
    // Text typed through the platform's text input (a phone's on-screen
    // keyboard, or the desktop's while a field is open): since the last
    // frame, and this frame's.
    std::string queuedText, typedText;
    bool textInputWanted = false;  // a field of the game takes typed text
    bool quitRequested = false;
};

}  // namespace engine
