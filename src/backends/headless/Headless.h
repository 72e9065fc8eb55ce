#pragma once
// The headless backend: platform services with no window and no sound card,
// and a runner that drives a host frame by frame on a virtual clock with
// scripted input. Tests, CI, simulation and bots run on it.
//
//     headless::HeadlessRunner run({.fps = 60, .settings = {.randomSeed = 7}});
//     game::RegisterGameScenes();
//     run.LoadScene("Main");
//     run.PressKey(engine::Key::Left, 2.0);   // down at 2.0 s, up 0.05 s later
//     run.RunSeconds(3);
//     EXPECT_TRUE(run.log().Contains("pressed + collided"));
//
// Frame k (k = 1, 2, ...) ends at virtual time k / fps; an input event
// scripted at time t is fed just before the first frame whose end time is at
// or after t. Nothing here reads the wall clock or sleeps.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Host.h"
#include "engine/Input.h"
#include "base/Math.h"
#include "engine/MemoryStore.h"
#include "backends/ads/AdNotifier.h"
#include "platform/Ads.h"
#include "platform/Attribution.h"
#include "platform/AudioDevice.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"
#include "platform/Push.h"
#include "platform/RatingPrompt.h"
#include "platform/Renderer.h"
#include "platform/UrlOpener.h"
#include "platform/Web.h"

namespace headless {

// The key-value store in memory (lost with the process).
using MemoryStore = engine::MemoryStore;

// The developer log kept as lines, for tests to read.
class MemoryLog : public platform::LogSink {
public:
    explicit MemoryLog(bool echoToStderr = false) : echo_(echoToStderr) {}
    void Write(std::string_view line) override;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Whether some line contains the text.
    bool Contains(std::string_view text) const;
    // How many lines contain the text.
    int Count(std::string_view text) const;
    // Lines written since the given count of lines (Lines().size() earlier).
    std::vector<std::string> Since(std::size_t count) const;
    void Clear() { lines_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }
    // Another sink that also receives every line (null: none).
    void SetForward(platform::LogSink* forward) { forward_ = forward; }

private:
    std::vector<std::string> lines_;
    bool echo_;
    platform::LogSink* forward_ = nullptr;
};

// Sound that keeps time but makes none: a voice plays for its clip's length
// on the real clock the host passes to Tick, loops if asked, keeps time while
// silent, and stands still while the output is paused.
class HeadlessAudio : public platform::AudioDevice {
public:
    struct Voice {
        platform::VoiceId id = -1;
        std::shared_ptr<platform::SoundClip> clip;
        double length = 0;
        bool loop = false;
        float volume = 1;
        double startedAt = 0;   // real time of the frame that asked for it
        long commit = -1;       // index of the Commit that started it (-1 before)
        bool stopped = false;
        double stoppedAt = 0;
        double pausedBefore = 0;  // paused seconds of the output before it started
    };

    // Where refused files are said (none: silently).
    void SetLog(platform::LogSink* log) { log_ = log; }
    std::shared_ptr<platform::SoundClip> CreateClip(platform::PcmData pcm) override;
    // Nothing is heard here: the clip has the sound's length, and its
    // samples are never made.
    std::shared_ptr<platform::SoundClip> CreateGeneratedClip(platform::GeneratedSound sound) override;
    // While held, generated clips (made before or after) are not Ready, as if
    // a slow machine were still synthesising them.
    void HoldGeneratedSound(bool held);
    // The length comes from the file's checked header (WAV, OGG, FLAC, MP3);
    // nothing is decoded. Null, with one log line, for a refused file.
    std::shared_ptr<platform::SoundClip> LoadClip(const std::string& filePath) override;
    platform::VoiceId Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) override;
    void Stop(platform::VoiceId voice) override;
    bool IsPlaying(platform::VoiceId voice) const override;
    double PlayedSeconds(platform::VoiceId voice) const override;
    void SetVoiceVolume(platform::VoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void SetPaused(bool paused) override;
    void Commit() override;
    void Tick(double realTime) override { now_ = realTime; }

    // A clip of a given length without samples (handy in tests).
    std::shared_ptr<platform::SoundClip> MakeClip(double seconds);
    // How fast the device plays against the host's real clock: 1.005 plays
    // 0.5 % fast, as a sound card's own crystal may. Clips still end by
    // the real clock; only the played position reports the device's pace.
    void SetClockRate(double rate) { clockRate_ = rate > 0 ? rate : 1; }
    // The voices playing now have played `seconds` more than the host's
    // clock saw: a stall that the host's clock left out while the sound
    // played on.
    void SkipAhead(double seconds);
    double ClockRate() const { return clockRate_; }

    float MasterVolume() const { return masterVolume_; }
    bool Paused() const { return paused_; }
    double Now() const { return now_; }
    const Voice* Find(platform::VoiceId voice) const;
    // Every voice ever started, in order.
    const std::vector<Voice>& Voices() const { return voices_; }
    // The voices started by the same Commit (the same frame) as `voice`.
    std::vector<platform::VoiceId> VoicesStartedWith(platform::VoiceId voice) const;
    // The voices started at this real time.
    std::vector<platform::VoiceId> VoicesStartedAt(double realTime) const;
    int PlayingCount() const;
    long Commits() const { return commits_; }

private:
    std::shared_ptr<bool> generatedHeld_ = std::make_shared<bool>(false);
    std::vector<Voice> voices_;
    platform::LogSink* log_ = nullptr;
    float masterVolume_ = 1;
    bool paused_ = false;
    double pausedTotal_ = 0;  // seconds the output stood paused, before the current pause
    double pauseStartedAt_ = 0;
    double now_ = 0;
    double PausedSoFar() const { return pausedTotal_ + (paused_ ? now_ - pauseStartedAt_ : 0); }
    // Seconds of output time the voice has had, up to its stop.
    double Elapsed(const Voice& v) const;
    long commits_ = 0;
    double clockRate_ = 1;
};

// Textures that only know their size; Present keeps the last list.
class HeadlessRenderer : public platform::Renderer {
public:
    class SizedTexture : public platform::Texture {
    public:
        SizedTexture(int w, int h, std::string source) : w_(w), h_(h), source_(std::move(source)) {}
        int Width() const override { return w_; }
        int Height() const override { return h_; }
        const std::string& Source() const { return source_; }

    private:
        int w_, h_;
        std::string source_;
    };

    void SetLog(platform::LogSink* log) { log_ = log; }
    // PNG and JPEG: the size from the checked header; other pictures that
    // exist: 1 x 1. Null (one log line) when the file is missing or refused.
    std::shared_ptr<platform::Texture> LoadTexture(const std::string& filePath) override;
    std::shared_ptr<platform::Texture> CreateTexture(int width, int height, const unsigned char* rgba) override;
    void Present(const platform::DrawList& list) override;

    const platform::DrawList& LastFrame() const { return last_; }
    long PresentCount() const { return presents_; }
    // The texts of the last frame, in drawing order.
    std::vector<std::string> Texts() const;
    bool ShowsText(std::string_view text) const;

private:
    platform::DrawList last_;
    long presents_ = 0;
    platform::LogSink* log_ = nullptr;
};

// Adverts by script. Availability is set per format; each rewarded video or
// offerwall show takes the next queued outcome (or the default one) and
// reports it `delay` seconds later, with the show's token; an interstitial
// opens and closes on the next frame and takes no input; loads answer on the
// next frame. Every call is kept, by its operation name, for tests to read.
class ScriptedAds : public platform::Ads {
public:
    enum class Outcome { Reward, Fail, Close };
    struct Next {
        Outcome outcome = Outcome::Reward;
        double delay = 0;     // seconds from the show (0: the next frame)
        int credits = -1;     // an offerwall reward's credits (-1: 1)
        int totalCredits = -1;  // (-1: the running total)
    };

    // ---- platform::Ads ----
    void Init(const std::string& appKey, const std::vector<platform::AdUnit>& adUnits) override;
    bool IsInitialized() override { return initCalls_ > 0 && !hangStartup_; }
    void ValidateIntegration() override { calls_.push_back("validateIntegration"); }
    void SetConsent(bool granted) override;
    bool IsRewardedVideoAvailable() override;
    platform::ShowToken ShowRewardedVideo(const std::string& placement) override;
    bool IsOfferwallAvailable() override;
    platform::ShowToken ShowOfferwall(const std::string& placement) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(platform::BannerSize size, platform::BannerPosition position, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler) override;
    void Unsubscribe(platform::SubscriptionId id) override;
    void Watch(platform::AdHandler watcher) override { notifier_.Watch(std::move(watcher)); }
    void Tick(double realTime) override;
    bool AdvertOnScreen() override { return onScreen_ != 0; }

    // ---- the script ----
    void SetAvailable(bool available);  // every format
    void SetAvailable(platform::AdUnit unit, bool available);
    void QueueOutcome(Next next) { outcomes_.push_back(next); }
    void QueueOutcome(bool rewarded) { QueueOutcome(Next{rewarded ? Outcome::Reward : Outcome::Fail}); }
    void SetDefaultOutcome(Next next) { default_ = next; }
    void SetDefaultOutcome(bool rewarded) { default_.outcome = rewarded ? Outcome::Reward : Outcome::Fail; }
    void SetDefaultDelay(double seconds) { default_.delay = seconds; }
    // How long an interstitial stays on screen (0: it opens and closes on
    // the next frame and covers nothing).
    void SetInterstitialSeconds(double seconds) { interstitialSeconds_ = seconds; }
    // An offerwall credit arriving unasked: it answers the latest offerwall
    // show that closed without an outcome, if any (else token 0).
    void Credit(int credits, int totalCredits);
    // The start-up never reports done.
    void SetStartupHangs(bool hangs) { hangStartup_ = hangs; }

    // ---- what happened ----
    // Every call, as "operation" or "operation argument...", in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Placements of the rewarded videos and offerwalls shown, in order.
    const std::vector<std::string>& Shows() const { return shows_; }
    bool BannerVisible() const { return bannerLoaded_ && bannerShown_; }
    bool OnScreen() const { return onScreen_ != 0; }
    int PendingReports() const { return static_cast<int>(pending_.size()); }
    int Subscribers() const { return notifier_.SubscriberCount(); }
    int Subscribers(platform::AdEvent event) const { return notifier_.SubscriberCount(event); }

private:
    struct Pending {
        double due;
        platform::AdNotice notice;
        bool leavesScreen;  // the advert is gone once this is delivered
    };
    bool Available(platform::AdUnit unit) const;
    Next TakeOutcome();
    // The start every reward show shares: refused (token 0, a failed notice)
    // when the format is not available or an advert is up; else its token,
    // outcome and due time, and a failed show's notice already posted.
    struct Show {
        platform::ShowToken token = 0;
        Next next;
        double due = 0;
    };
    Show BeginShow(const char* call, const std::string& placement, platform::AdUnit unit, platform::AdEvent failedEvent);
    void Post(double due, platform::AdNotice notice, bool leavesScreen = false);
    platform::AdNotice Notice(platform::AdEvent event, platform::ShowToken token = 0);

    ads::AdNotifier notifier_;
    bool available_[4] = {true, true, true, true};
    bool hangStartup_ = false;
    int initCalls_ = 0;
    Next default_;
    std::deque<Next> outcomes_;
    std::vector<std::string> calls_, shows_;
    std::vector<Pending> pending_;
    double now_ = 0;
    platform::ShowToken nextToken_ = 1;
    platform::ShowToken onScreen_ = 0;
    platform::ShowToken lastOpenOfferwall_ = 0;  // closed without an outcome
    int totalCredits_ = 0;
    bool bannerLoaded_ = false, bannerShown_ = false;
    double interstitialSeconds_ = 0;
};

// Attribution connects, kept.
class MemoryAttribution : public platform::Attribution {
public:
    void Connect(const std::string& sdkKey) override { connects_.push_back(sdkKey); }
    const std::vector<std::string>& Connects() const { return connects_; }

private:
    std::vector<std::string> connects_;
};

// A rating prompt that counts and never shows itself.
class MemoryRatingPrompt : public platform::RatingPrompt {
public:
    void CountEvent() override { ++events_; }
    bool ShowIfConditionsMet(std::function<void()>) override {
        ++asks_;
        return false;
    }
    int Events() const { return events_; }
    int Asks() const { return asks_; }

private:
    int events_ = 0, asks_ = 0;
};

class MemoryPush : public platform::Push {
public:
    void Start(const std::string& appId) override { appId_ = appId; }
    const std::string& AppId() const override { return appId_; }

private:
    std::string appId_;
};

// Addresses handed over, kept; none reaches the system.
class MemoryUrlOpener : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

struct HeadlessOptions {
    int fps = 60;
    engine::HostSettings settings{};
    bool echoLog = false;             // also write log lines to stderr
    bool presentEveryFrame = false;   // build and present the draw list after every frame
    platform::KeyValueStore* store = nullptr;  // an outside store (else a MemoryStore)
    // Outside services in place of the runner's own (each may stay null).
    platform::Ads* ads = nullptr;
    platform::Attribution* attribution = nullptr;
    platform::RatingPrompt* rating = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    platform::LogSink* log = nullptr;  // also receives every log line
    platform::Web* web = nullptr;  // the web (none: the game does without)
};

// A control a finger could press now: an active, enabled and interactable
// button that a press at its centre reaches (nothing covers it).
struct Control {
    engine::GameObject* object = nullptr;
    std::string path;       // object names from the scene's root, joined by '/'
    std::string operation;  // what the builder bound it to ("" when nothing was said)
    engine::Vec2 centre;    // screen pixels from the lower-left corner
};

// Whether `path` ends in `name` by whole object names ("12/Unlock" matches
// "Canvas/List/12/Unlock", not "Canvas/List/112/Unlock").
bool PathEndsWith(std::string_view path, std::string_view name);

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    engine::Host& host() { return *host_; }
    MemoryLog& log() { return log_; }
    platform::KeyValueStore& store() { return *store_; }
    // The runner's own store (null when an outside store was given).
    MemoryStore* memoryStore() { return ownStore_.get(); }
    HeadlessAudio& audio() { return audio_; }
    // The runner's own services (used unless outside ones were given).
    ScriptedAds& ads() { return ads_; }
    MemoryAttribution& attribution() { return attribution_; }
    MemoryRatingPrompt& rating() { return rating_; }
    MemoryPush& push() { return push_; }
    MemoryUrlOpener& urlOpener() { return urlOpener_; }
    HeadlessRenderer& renderer() { return renderer_; }

    int Fps() const { return fps_; }
    double FrameLength() const { return 1.0 / fps_; }
    long Frames() const { return frames_; }
    // Virtual real seconds: the end time of the last frame run.
    double Now() const;

    // Scripted input. An event at time t is fed before the first frame whose
    // end time is at or after t; events at the same time keep their order.
    void KeyDownAt(engine::Key key, double t);
    void KeyUpAt(engine::Key key, double t);
    void PressKey(engine::Key key, double t, double hold = 0.05);
    void PointerDownAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    void PointerUpAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    void PointerMoveAt(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t);
    // The mouse moved to `at`, then the wheel turned by `steps` (positive up).
    void WheelAt(float steps, engine::Vec2 at, double t);
    // A finger put down at `from` at t, moved to `to` in `steps` even moves
    // over `seconds`, and lifted there.
    void Drag(int pointerId, engine::Vec2 from, engine::Vec2 to, double t, double seconds, int steps = 10);
    // Down at t, up `hold` seconds later, at the same point.
    void Tap(int pointerId, engine::Vec2 screenPixelsFromBottomLeft, double t, double hold = 0.05);
    // Taps the centre of the first active object with this name (it must
    // carry a UiRect) at the next frame.
    bool TapObject(std::string_view name, int pointerId = 0, double hold = 0.05);
    void PauseAppAt(double t);
    void ResumeAppAt(double t);
    // Any action at a time (run before that frame, in order with input).
    void At(double t, std::function<void()> action);

    // Asks for the scene and runs one frame, so it is in place on return:
    // built, its components created (Awake, OnEnable); their Start comes
    // with the next frame.
    void LoadScene(const std::string& name);
    void RunFrame();
    void RunFrames(int n);
    void RunSeconds(double seconds);
    // Runs to the virtual time t (no frame if already there).
    void RunUntilTime(double t);
    // Runs frames until pred() holds (tested before each frame and after
    // the last); false if maxSeconds passed first.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds);

    // ---- What a tester looks at ----
    // The pressable controls in scene order (depth first; the active scene,
    // then the objects kept across scenes).
    std::vector<Control> PressableControls();
    // Objects whose name or path ends in `name`, active in the hierarchy, in
    // scene order.
    std::vector<engine::GameObject*> FindByPath(std::string_view name);
    std::string PathOf(const engine::GameObject& object) const;
    bool LoadPending() const;
    long SceneLoads() const;

    // Builds the draw list of the current state and presents it.
    const platform::DrawList& Draw();

private:
    struct Scripted {
        double t;
        std::uint64_t seq;
        std::function<void()> action;
    };
    void Schedule(double t, std::function<void()> action);
    void FeedDue(double frameEnd);

    int fps_;
    bool present_;
    long frames_ = 0;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> scripted_;

    MemoryLog log_;
    std::unique_ptr<MemoryStore> ownStore_;
    platform::KeyValueStore* store_;
    HeadlessAudio audio_;
    HeadlessRenderer renderer_;
    ScriptedAds ads_;
    MemoryAttribution attribution_;
    MemoryRatingPrompt rating_;
    MemoryPush push_;
    MemoryUrlOpener urlOpener_;
    std::unique_ptr<engine::Host> host_;
};

}  // namespace headless
