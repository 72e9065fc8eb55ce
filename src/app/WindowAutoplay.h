#pragma once
// The autoplay bot in a window's frame loop (the desktop's ARROWDUEL_AUTOPLAY=1,
// the page's ?autoplay): it presses every note as it reaches its receptor,
// taken at the end of the window's frame, as a player's press on the frame
// grid would be, with the player's own lane keys.
#include <algorithm>
#include <map>
#include <utility>

#include "backends/sdl/DesktopWindow.h"
#include "data/PlayerSettings.h"
#include "engine/Host.h"
#include "gameplay/ArrowSpawner.h"

namespace app {

class WindowAutoplay {
public:
    // Does nothing unless `on`. Hooks the song's notes and the window's frames.
    WindowAutoplay(sdl::DesktopOptions& desktop, bool on) {
        if (!on) return;
        game::ArrowSpawner::onNoteSpawned = [this](int lane, float holdMs, double arrival) {
            keys_.emplace(arrival, std::make_pair(lane, true));
            keys_.emplace(arrival + std::max(0.05, holdMs * 0.001), std::make_pair(lane, false));
        };
        desktop.beforeFrame = [this](engine::Host& host, double frameEnd) {
            while (!keys_.empty() && keys_.begin()->first <= frameEnd) {
                auto [lane, down] = keys_.begin()->second;
                keys_.erase(keys_.begin());
                const engine::Key key = game::settings::LaneKeys(lane & 3)[0];
                if (down) host.KeyDown(key);
                else host.KeyUp(key);
            }
        };
    }
    ~WindowAutoplay() { game::ArrowSpawner::onNoteSpawned = nullptr; }
    WindowAutoplay(const WindowAutoplay&) = delete;
    WindowAutoplay& operator=(const WindowAutoplay&) = delete;

private:
    std::multimap<double, std::pair<int, bool>> keys_;
};

}  // namespace app
