#pragma once
// Keys as they went down and up in this frame.
namespace engine {

enum class Key { Left, Right, Up, Down, Space, Enter, Escape, Backspace, P, F11, Count };

class Input {
public:
    static bool GetKeyDown(Key key);  // went down in this frame
    static bool GetKeyUp(Key key);    // went up in this frame
    static bool GetKey(Key key);      // held
};

}  // namespace engine
