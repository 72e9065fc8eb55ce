#pragma once
// The one headless runner behind `simulate` and `script`: the real game on a
// virtual clock of fixed frames (any rate, decimals allowed), key presses at
// exact times (a frame ends at a press's own time, so it is judged where it
// was asked for), the autoplay bot, and the judgements of the lanes.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Input.h"
#include "gameplay/AutoplayBot.h"

namespace app {

struct PlayOptions {
    double fps = 60;
    std::uint32_t seed = 1;
    bool echoLog = false;  // log lines on standard error too
    // Outside services in place of the headless ones (each may stay null).
    platform::KeyValueStore* store = nullptr;
    platform::Ads* ads = nullptr;
    platform::Attribution* attribution = nullptr;
    platform::RatingPrompt* rating = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    platform::Web* web = nullptr;
    platform::LogSink* log = nullptr;
};

class PlayRunner {
public:
    // A lane's judgement: hit or miss, its judgement text, and the frame's
    // real time.
    using JudgedFn = std::function<void(int lane, bool hit, const std::string& judgement, double realTime)>;

    explicit PlayRunner(const PlayOptions& options);
    ~PlayRunner();
    PlayRunner(const PlayRunner&) = delete;
    PlayRunner& operator=(const PlayRunner&) = delete;

    headless::HeadlessRunner& headless() { return run_; }
    engine::Host& host() { return run_.host(); }

    double Fps() const { return fps_; }
    double FrameLength() const { return 1.0 / fps_; }
    // Virtual real seconds since the host started; inside a frame, its end.
    double Now() const { return now_; }

    void ScheduleKey(double t, engine::Key key, bool down);
    // Runs one frame: to the next frame boundary, or to the next scheduled
    // key if that comes first.
    void Step();
    // Runs exactly one whole frame of 1/fps (keys due by its end go first).
    void Frame();
    void RunFor(double seconds);
    // Runs frames until pred() holds (tested before each frame); false when
    // maxSeconds passed first.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds);

    // The bot presses every note at its arrival, for its hold, by the
    // song's clock: a frame ends at each of its presses. Off, it presses
    // nothing more and lets go of what it holds.
    void SetAutoplay(bool on) { bot_.SetOn(on); }
    void OnJudged(JudgedFn fn) { judged_ = std::move(fn); }

private:
    void Advance(double dt);

    headless::HeadlessRunner run_;
    double fps_;
    double now_ = 0;
    long frames_ = 0;
    game::AutoplayBot bot_;
    JudgedFn judged_;
    std::multimap<double, std::pair<engine::Key, bool>> keys_;
};

}  // namespace app
