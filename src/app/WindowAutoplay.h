#pragma once
// The autoplay bot in a window's frame loop (the desktop's ARROWDUEL_AUTOPLAY=1,
// the page's ?autoplay): it presses every note as it reaches its receptor by
// the song's clock (so it waits through a pause), taken at the end of the
// window's frame, as a player's press on the frame grid would be, with the
// player's own lane keys.
#include <memory>

#include "backends/sdl/DesktopWindow.h"
#include "data/PlayerSettings.h"
#include "engine/Host.h"
#include "gameplay/AutoplayBot.h"

namespace app {

class WindowAutoplay {
public:
    // Does nothing unless `on`. Hooks the song's notes and the window's frames.
    WindowAutoplay(sdl::DesktopOptions& desktop, bool on) {
        if (!on) return;
        bot_ = std::make_unique<game::AutoplayBot>();
        bot_->SetOn(true);
        desktop.beforeFrame = [this](engine::Host& host, double frameEnd) {
            for (const game::AutoplayBot::Press& p : bot_->TakeDue(frameEnd)) {
                const engine::Key key = game::settings::LaneKeys(p.lane & 3)[0];
                if (p.down) host.KeyDown(key);
                else host.KeyUp(key);
            }
        };
    }
    WindowAutoplay(const WindowAutoplay&) = delete;
    WindowAutoplay& operator=(const WindowAutoplay&) = delete;

private:
    std::unique_ptr<game::AutoplayBot> bot_;
};

}  // namespace app
