/*
 * Plays the game headless on a virtual clock. Frame, RunFor and RunUntil repeat Step, which
 * advances to the next frame boundary, scheduled key or bot press, whichever is first, so input
 * lands at its own time.
 */
#include "app/PlayRunner.h"

#include <algorithm>
#include <cmath>

#include "gameplay/ArrowButtonController.h"

namespace app {
namespace {

headless::HeadlessOptions HeadlessFor(const PlayOptions& o) {
    headless::HeadlessOptions h;
    h.fps = std::max(1, static_cast<int>(std::lround(o.fps)));
    // Seed 0 becomes 1.
    h.settings.randomSeed = o.seed == 0 ? 1 : o.seed;
    h.echoLog = o.echoLog;
    h.store = o.store;
    h.ads = o.ads;
    h.attribution = o.attribution;
    h.rating = o.rating;
    h.urlOpener = o.urlOpener;
    h.web = o.web;
    h.log = o.log;
    return h;
}

engine::Key LaneKey(int lane) {
    constexpr engine::Key keys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};
    return keys[lane & 3];
}

}  // namespace

PlayRunner::PlayRunner(const PlayOptions& options) : run_(HeadlessFor(options)), fps_(options.fps > 0 ? options.fps : 60) {
    // The hook is shared by all runners and cleared by the destructor, so keep one runner alive at
    // a time.
    game::ArrowButtonController::onJudged = [this](int lane, bool hit, const std::string& judgement) {
        if (judged_) judged_(lane, hit, judgement, now_);
    };
}

PlayRunner::~PlayRunner() { game::ArrowButtonController::onJudged = nullptr; }

void PlayRunner::ScheduleKey(double t, engine::Key key, bool down) { keys_.emplace(t, std::make_pair(key, down)); }

void PlayRunner::Advance(double dt) {
    now_ += dt;
    run_.host().Frame(dt);
}

void PlayRunner::Step() {
    // At 60 fps, time 0.05 is frame 3, so next is 4/60. The 1e-6 stops a time rounded just below a
    // boundary from choosing that boundary again.
    double next = (std::floor(now_ * fps_ + 1e-6) + 1) / fps_;
    if (!keys_.empty() && keys_.begin()->first > now_ + 1e-12) next = std::min(next, keys_.begin()->first);
    // The bot's presses fall on the song's clock, which may stand still.
    const double bot = bot_.NextRealTime();
    if (bot > now_ + 1e-12) next = std::min(next, bot);
    // Due keys go in before Advance, so the frame ending at `next` sees them.
    while (!keys_.empty() && keys_.begin()->first <= next + 1e-12) {
        auto [key, down] = keys_.begin()->second;
        keys_.erase(keys_.begin());
        if (down) run_.host().KeyDown(key);
        else run_.host().KeyUp(key);
    }
    for (const game::AutoplayBot::Press& p : bot_.TakeDue(next)) {
        if (p.down) run_.host().KeyDown(LaneKey(p.lane));
        else run_.host().KeyUp(LaneKey(p.lane));
    }
    Advance(next - now_);
}

void PlayRunner::Frame() {
    const double end = (std::floor(now_ * fps_ + 1e-6) + 1) / fps_;
    while (now_ < end - 1e-9) Step();
}

void PlayRunner::RunFor(double seconds) {
    const double end = now_ + seconds;
    while (now_ < end - 1e-9) Step();
}

bool PlayRunner::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    const double limit = now_ + maxSeconds;
    // The condition is tested before the limit, so success on the last step still counts.
    while (!pred()) {
        if (now_ >= limit - 1e-9) return false;
        Step();
    }
    return true;
}

}  // namespace app
