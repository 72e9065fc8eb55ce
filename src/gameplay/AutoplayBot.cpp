#include "gameplay/AutoplayBot.h"

#include <algorithm>
#include <tuple>

#include "gameplay/ArrowSpawner.h"
#include "gameplay/GameManager.h"
#include "gameplay/SongClock.h"

namespace game {

namespace {

// A tap is held this long (s of song time).
constexpr double kTapSeconds = 0.05;
// Real times this close together are one moment (a frame cut at a press).
constexpr double kSameMoment = 1e-9;

}  // namespace

AutoplayBot::AutoplayBot() {
    ArrowSpawner::onNoteDue = [this](int lane, float holdMs, double arrival) { Hear(lane, holdMs, arrival); };
}

AutoplayBot::~AutoplayBot() { ArrowSpawner::onNoteDue = nullptr; }

void AutoplayBot::Hear(int lane, float holdMs, double arrival) {
    ForgetOtherSongs();
    const double until = arrival + (holdMs > 0 ? holdMs * 0.001 : kTapSeconds);
    Note note{lane & 3, arrival, until, false};
    auto later = std::upper_bound(notes_.begin(), notes_.end(), arrival,
                                  [](double at, const Note& n) { return at < n.at; });
    notes_.insert(later, note);
}

void AutoplayBot::ForgetOtherSongs() {
    GameManager* song = GameManager::instance.get();
    if (song == song_.get()) return;
    // A new scene: the notes heard belong to a song that is gone; the keys
    // it holds it lets go at the next TakeDue.
    for (const Note& n : notes_)
        if (n.pressed) releases_.push_back({n.lane, false});
    notes_.clear();
    song_ = song ? engine::Ref<GameManager>(song) : engine::Ref<GameManager>();
}

void AutoplayBot::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    // Turned on: notes already at their receptor are past playing on the beat.
    if (on) DropPassed();
}

void AutoplayBot::DropPassed() {
    const double now = lanes::SongTimeNow();
    std::erase_if(notes_, [now](const Note& n) { return !n.pressed && n.at < now; });
}

double AutoplayBot::NextRealTime() {
    ForgetOtherSongs();
    double next = std::numeric_limits<double>::infinity();
    if (!on_ || !lanes::SongClockRuns()) return next;
    for (const Note& n : notes_) next = std::min(next, lanes::RealTimeAtSongTime(n.pressed ? n.until : n.at));
    return next;
}

std::vector<AutoplayBot::Press> AutoplayBot::TakeDue(double frameEnd) {
    ForgetOtherSongs();
    std::vector<Press> out;
    out.swap(releases_);
    if (!on_) {
        // Off: it lets go of what it holds, presses nothing, and keeps
        // track of the notes still on their way.
        for (const Note& n : notes_)
            if (n.pressed) out.push_back({n.lane, false});
        std::erase_if(notes_, [](const Note& n) { return n.pressed; });
        DropPassed();
        return out;
    }
    if (!lanes::SongClockRuns()) return out;

    // (real time, press after release, note) of everything due by the
    // frame's end.
    std::vector<std::tuple<double, int, std::size_t>> due;
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        const Note& n = notes_[i];
        const double down = lanes::RealTimeAtSongTime(n.at), up = lanes::RealTimeAtSongTime(n.until);
        if (!n.pressed && down <= frameEnd + kSameMoment) due.emplace_back(down, 1, i);
        if (up <= frameEnd + kSameMoment) due.emplace_back(up, 0, i);
    }
    std::sort(due.begin(), due.end());
    for (auto& [when, down, i] : due) {
        Note& n = notes_[i];
        if (down) {
            n.pressed = true;
            out.push_back({n.lane, true});
        } else if (n.pressed) {
            out.push_back({n.lane, false});
            n.lane = -1;  // played
        }
    }
    std::erase_if(notes_, [](const Note& n) { return n.lane < 0; });
    return out;
}

}  // namespace game
