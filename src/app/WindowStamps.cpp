// The X server's stamps, from SDL's window-system events. Kept apart: the X
// headers define names (None, Bool, ...) that clash with the game's.
#include <SDL.h>
#include <SDL_syswm.h>

#include "app/PressStamps.h"

namespace app {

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
        default: break;
    }
#else
    (void)event;
    (void)stamps;
    (void)readAt;
#endif
}

}  // namespace app
