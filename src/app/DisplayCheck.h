#pragma once
// Whether the display a window would open on answers, asked with a bounded
// wait before SDL connects to it. SDL's own connect (Xlib's, libwayland's)
// waits for ever on a server that accepts the connection and never replies
// (a stale X socket something still listens on, a filtered TCP display), so
// the game asks first, the same way those libraries connect, and gives up
// after the wait.
//
// Only the connection's first exchange is tried: an X connection set-up
// without credentials (an X server answers it, if only to refuse it), or a
// Wayland display's sync. Nothing is drawn and nothing is kept.
#include <chrono>
#include <string>

namespace app {

enum class DisplayAnswer {
    Answers,      // it replied: SDL may connect
    Unreachable,  // nothing there (refused, no socket, closed at once): SDL fails at once by itself
    Silent,       // connected (or still connecting) and no reply within the wait
};

struct DisplayCheck {
    DisplayAnswer answer = DisplayAnswer::Answers;
    std::string display;  // the one that decided, as "DISPLAY=:0"; empty when none was tried
};

inline constexpr std::chrono::milliseconds kDisplayWait{2000};

// An X display named as in DISPLAY (":0", "unix:0.1", "host:1", "[::1]:0",
// "tcp/host:0", or the path of a socket), connected to as libxcb does.
DisplayAnswer CheckXDisplay(const std::string& display, std::chrono::milliseconds wait = kDisplayWait);

// A Wayland display named as in WAYLAND_DISPLAY (relative to `runtimeDir`,
// XDG_RUNTIME_DIR, unless it is a path).
DisplayAnswer CheckWaylandDisplay(const std::string& display, const std::string& runtimeDir,
                                  std::chrono::milliseconds wait = kDisplayWait);

// The displays SDL would connect to, from the environment (DISPLAY,
// WAYLAND_DISPLAY, and SDL_VIDEODRIVER when it names drivers), within one
// wait for all of them. Silent when any of them is silent.
DisplayCheck CheckDisplays(std::chrono::milliseconds wait = kDisplayWait);

}  // namespace app
