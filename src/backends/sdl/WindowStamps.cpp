// The X server's stamps, from SDL's window-system events. Kept apart: the X
// headers define names (None, Bool, ...) that clash with the game's.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ARROWDUEL_HAS_XLIB)
#include <X11/Xatom.h>
#endif

#include "backends/sdl/PressStamps.h"

namespace sdl {

// The X server's stamp of a key or button event (and of pointer motion,
// which only sets the server's clock against ours).
void TakeServerStamp(const SDL_Event& event, PressStamps& stamps, std::uint64_t readAt) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* msg = event.syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg->msg.x11.event;
    switch (x.type) {
        case KeyPress:
        case KeyRelease: stamps.ServerStamp(static_cast<std::uint32_t>(x.xkey.time), readAt, true); break;
        case ButtonPress:
        case ButtonRelease: stamps.ServerStamp(static_cast<std::uint32_t>(x.xbutton.time), readAt, true); break;
        case MotionNotify: stamps.ServerStamp(static_cast<std::uint32_t>(x.xmotion.time), readAt, false); break;
        case PropertyNotify: stamps.ServerStamp(static_cast<std::uint32_t>(x.xproperty.time), readAt, false); break;
        default: break;
    }
#else
    (void)event;
    (void)stamps;
    (void)readAt;
#endif
}

void AskServerTime(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ARROWDUEL_HAS_XLIB)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    static Display* atomDisplay = nullptr;
    static Atom atom = 0;
    if (display != atomDisplay) {
        atom = XInternAtom(display, "_ARROWDUEL_CLOCK", False);
        atomDisplay = display;
    }
    XChangeProperty(display, info.info.x11.window, atom, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XFlush(display);
#else
    (void)window;
#endif
}

}  // namespace sdl
