#pragma once
// Keys as they went down and up in this frame, and the pointers (the mouse
// as pointer 0, fingers from 1) with their positions and the wheel.
#include <optional>
#include <string>
#include <string_view>

#include "base/Math.h"

namespace engine {

class GameObject;

enum class Key {
    Left, Right, Up, Down, Space, Enter, Escape, Backspace, P, F11,
    // The rest of the letters, the digits and a few marks, for bindings.
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Minus, Equals, Tab,
    Grave,  // the key left of 1: the quick retry's
    Count
};

// The key's name as the player reads it ("Left", "D", "7", ";"), and back.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

class Input {
public:
    static bool GetKeyDown(Key key);  // went down in this frame
    // For a key that went down in this frame: how many real seconds before
    // the frame's end it went down. 0 for a press at the frame's end (where a
    // backend that reads input between frames ends the frame that takes it)
    // or fed without a moment; more for a press read only after the moment
    // it happened had already been run.
    static double KeyDownSecondsBefore(Key key);
    static bool GetKeyUp(Key key);    // went up in this frame
    static bool GetKey(Key key);      // held
    // A key that went down in this frame while a full-screen advert covered
    // the game (GetKeyDown reads false for it): for the advert's controls.
    static bool GetAdvertKeyDown(Key key);
    // The first key that went down in this frame, if any.
    static std::optional<Key> AnyKeyDown();

    // Pointers, in screen pixels from the lower-left corner.
    static bool GetPointerDown(int pointerId);  // went down in this frame
    static bool GetPointer(int pointerId);      // held
    static Vec2 PointerPosition(int pointerId); // where it is (or was last seen)
    // The interface object its current press went to (nullptr: none).
    static GameObject* PointerTarget(int pointerId);
    // Wheel steps turned in this frame: positive away from the player (up).
    static float MouseScrollDelta();
    // Text typed in this frame through the platform's text input (UTF-8),
    // while it is on.
    static const std::string& TypedText();
    // Turns the platform's text input on (a phone shows its keyboard) or off.
    static void StartTextInput();
    static void StopTextInput();
    static bool TextInputActive();
};

}  // namespace engine
