#pragma once
// A developer's measure of memory over many songs (the desktop's
// ARROWDUEL_TOUR=N, the page's ?tour=N): N different songs of the story weeks
// in turn, from week 1's first (week 0's one short song makes a poor
// yardstick), each left two seconds after it starts, with a report after
// each of how much memory the program holds.
#include <functional>
#include <string>
#include <utility>

#include "data/SceneNames.h"
#include "engine/SceneManager.h"
#include "gameplay/GameManager.h"
#include "platform/KeyValueStore.h"

namespace app {

class SongTour {
public:
    // Told after each song of the tour: how many have run, and which it was.
    using Report = std::function<void(int songsDone, int week, int song)>;

    SongTour(int songs, int diff, Report report) : songs_(songs), diff_(diff), report_(std::move(report)) {}

    // Week and song of the tour's song number `index`.
    static std::pair<int, int> Song(int index) { return {1 + index / 3, index % 3}; }

    // The store set for the tour's first song: start the game scene next.
    void SetUpFirst(platform::KeyValueStore& store) const { SetUp(store, 0); }

    // Each frame, with the real time at its end.
    void Frame(platform::KeyValueStore& store, double now) {
        if (done_ >= songs_) return;
        auto* gm = game::GameManager::instance.get();
        if (startedAt_ < 0) {
            if (gm && gm->gameStarted) startedAt_ = now;
            return;
        }
        if (now - startedAt_ < 2.0) return;
        const auto [week, song] = Song(done_);
        ++done_;
        report_(done_, week, song);
        startedAt_ = -1;
        if (done_ >= songs_) return;
        SetUp(store, done_);
        engine::SceneManager::LoadScene(game::kGameSceneName);
    }

private:
    void SetUp(platform::KeyValueStore& store, int index) const {
        const auto [week, song] = Song(index);
        game::GameManager::actualSong = song;
        store.SetString("gamemode", "storymode");
        store.SetInt("Week", week);
        store.SetInt("diff", diff_);
    }

    int songs_, diff_;
    Report report_;
    int done_ = 0;
    double startedAt_ = -1;
};

}  // namespace app
