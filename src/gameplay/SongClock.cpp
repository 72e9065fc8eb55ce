#include "gameplay/SongClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "gameplay/GameManager.h"

namespace game {

namespace {

// Below this many readings the device's pace is not fitted, only its place.
constexpr std::size_t kFitPaceFrom = 10;
// A sound card's pace is within a few tenths of a percent of the real
// clock's; a fit outside this is a fault of the readings, not a pace.
constexpr double kSlowest = 0.95, kFastest = 1.05;

}  // namespace

SongClock* SongClock::Current() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->songClock.get() : nullptr;
}

void SongClock::Begin(double offsetSeconds) {
    running_ = true;
    offset_ = offsetSeconds;
    beginGame_ = engine::Time::GameTime();
    gameAt_ = beginGame_;
    songAt_ = 0;
    rate_ = 1;
    fromMusic_ = false;
    readings_.clear();
    readFrame_ = engine::Time::FrameCount();  // the music starts with this frame's sound
    stepFrame_ = -1;
}

void SongClock::Read() const {
    const long frame = engine::Time::FrameCount();
    if (!running_ || frame == readFrame_) return;
    readFrame_ = frame;
    // Not playing (not yet, or no longer): the line stays.
    if (!music || !music->clip || !music->IsPlaying()) return;

    const double game = engine::Time::GameTime(), song = music->Time() + musicStartsAt;
    if (!readings_.empty() && std::fabs(song - SongAtGame(game)) > kResync) readings_.clear();
    // The game clock stood still (a pause): a reading at the same moment
    // says nothing new, and a pause's worth of them would leave no spread
    // to fit the device's pace through.
    if (!readings_.empty() && game == readings_.back().first) return;
    readings_.emplace_back(game, song);
    if (readings_.size() > kReadings) readings_.pop_front();
    fromMusic_ = true;

    // Least squares through the readings, centred on their means.
    double meanGame = 0, meanSong = 0;
    for (auto& [g, s] : readings_) {
        meanGame += g;
        meanSong += s;
    }
    const double n = static_cast<double>(readings_.size());
    meanGame /= n;
    meanSong /= n;
    if (readings_.size() >= kFitPaceFrom) {
        double across = 0, spread = 0;
        for (auto& [g, s] : readings_) {
            across += (g - meanGame) * (s - meanSong);
            spread += (g - meanGame) * (g - meanGame);
        }
        if (spread > 0) rate_ = std::clamp(across / spread, kSlowest, kFastest);
    }
    gameAt_ = game;
    songAt_ = meanSong + rate_ * (game - meanGame);
}

bool SongClock::FollowsMusic() const {
    Read();
    return fromMusic_;
}

double SongClock::NoteAtGame(double gameTime) const {
    Read();
    return SongAtGame(gameTime) - offset_;
}

double SongClock::Now() const { return NoteAtGame(engine::Time::GameTime()); }

// The physics clock: inside a step, the step's own time.
double SongClock::AtStep() const { return NoteAtGame(engine::Time::FixedTime()); }

// The line is fitted once a frame, so within one frame a step's reading
// stays what it was at the step's first call.
SongClock::StepReading SongClock::AtThisStep() const {
    const long frame = engine::Time::FrameCount();
    const double fixedTime = engine::Time::FixedTime();
    if (frame != stepFrame_ || fixedTime != stepFixedTime_) {
        step_.followsMusic = FollowsMusic();
        step_.noteTime = NoteAtGame(fixedTime);
        stepFrame_ = frame;
        stepFixedTime_ = fixedTime;
    }
    return step_;
}

double SongClock::SecondsUntil(double noteTime) const {
    Read();
    return gameAt_ + (noteTime + offset_ - songAt_) / rate_ - engine::Time::GameTime();
}

double SongClock::RealTimeAt(double noteTime) const {
    const float scale = engine::Time::TimeScale();
    return engine::Time::RealTime() + SecondsUntil(noteTime) / (scale > 0 ? scale : 1.0f);
}

namespace lanes {

double NoteStepSeconds(double& noteClock) {
    SongClock* clock = SongClock::Current();
    const SongClock::StepReading step =
        clock && clock->Running() ? clock->AtThisStep() : SongClock::StepReading{};
    if (!step.followsMusic) {
        noteClock = std::numeric_limits<double>::quiet_NaN();
        return engine::Time::FixedUnscaledDeltaTime();
    }
    const double now = step.noteTime;
    if (std::isnan(noteClock)) {
        // First step on the music's clock: this step's real length.
        noteClock = now;
        return engine::Time::FixedUnscaledDeltaTime();
    }
    // Never backwards: when the music falls behind, the notes wait for it.
    const double travel = std::max(0.0, now - noteClock);
    noteClock = std::max(noteClock, now);
    return travel;
}

double SongTimeNow() {
    SongClock* clock = SongClock::Current();
    return clock && clock->Running() ? clock->Now() : engine::Time::GameTime();
}

bool SongClockRuns() { return engine::Time::TimeScale() > 0; }

bool SongClockRanThisFrame() {
    if (engine::Time::UnscaledDeltaTime() > 0) return engine::Time::DeltaTime() > 0;
    return SongClockRuns();
}

double RealTimeAtSongTime(double songTime) {
    SongClock* clock = SongClock::Current();
    if (clock && clock->Running()) return clock->RealTimeAt(songTime);
    const float scale = engine::Time::TimeScale();
    return engine::Time::RealTime() + (songTime - engine::Time::GameTime()) / (scale > 0 ? scale : 1.0f);
}

}  // namespace lanes

}  // namespace game
