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
constexpr double kSameMoment = 1e-12;

}  // namespace

AutoplayBot::AutoplayBot() {
    ArrowSpawner::onNoteDue = [this](int lane, float holdMs, double arrival, double arrivalReal) {
        Hear(lane, holdMs, arrival, arrivalReal);
    };
}

AutoplayBot::~AutoplayBot() { ArrowSpawner::onNoteDue = nullptr; }

void AutoplayBot::Hear(int lane, float holdMs, double arrival, double arrivalReal) {
    ForgetOtherSongs();
    const double hold = holdMs > 0 ? holdMs * 0.001 : kTapSeconds;
    Note note{lane & 3, arrival, arrival + hold, arrivalReal, arrivalReal + hold, false};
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

bool AutoplayBot::ClockRuns() {
    if (!lanes::SongClockRuns()) {
        stale_ = true;
        return false;
    }
    if (stale_) {
        // The song goes on: its notes come that much later in real time.
        stale_ = false;
        for (Note& n : notes_) {
            n.downReal = lanes::RealTimeAtSongTime(n.at);
            n.upReal = lanes::RealTimeAtSongTime(n.until);
        }
    }
    return true;
}

double AutoplayBot::NextRealTime() {
    ForgetOtherSongs();
    double next = std::numeric_limits<double>::infinity();
    if (!ClockRuns() || !on_) return next;
    for (const Note& n : notes_) next = std::min(next, n.pressed ? n.upReal : n.downReal);
    return next;
}

std::vector<AutoplayBot::Press> AutoplayBot::TakeDue(double frameEnd) {
    ForgetOtherSongs();
    std::vector<Press> out;
    out.swap(releases_);
    const bool runs = ClockRuns();
    if (!on_) {
        // Off: it lets go of what it holds, presses nothing, and keeps
        // track of the notes still on their way.
        for (const Note& n : notes_)
            if (n.pressed) out.push_back({n.lane, false});
        std::erase_if(notes_, [](const Note& n) { return n.pressed; });
        DropPassed();
        return out;
    }
    if (!runs) return out;

    // (real time, press after release, note) of everything due by the
    // frame's end.
    std::vector<std::tuple<double, int, std::size_t>> due;
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        const Note& n = notes_[i];
        if (!n.pressed && n.downReal <= frameEnd + kSameMoment) due.emplace_back(n.downReal, 1, i);
        if (n.upReal <= frameEnd + kSameMoment) due.emplace_back(n.upReal, 0, i);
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
