#include "backends/headless/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <variant>

#include "backends/media/MediaProbe.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace headless {

// ---- MemoryLog ------------------------------------------------------------------

void MemoryLog::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (forward_) forward_->Write(line);
    // The precision limits the print to the view's length, since a string_view need not end in a
    // zero byte.
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool MemoryLog::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int MemoryLog::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

// `count` is a number of lines seen earlier: with 5 lines kept, Since(3) gives the last two. A
// count at or past the end gives an empty list.
std::vector<std::string> MemoryLog::Since(std::size_t count) const {
    if (count >= lines_.size()) return {};
    return {lines_.begin() + static_cast<long>(count), lines_.end()};
}

// ---- HeadlessAudio ----------------------------------------------------------------

namespace {
// A clip that is nothing but a length. Without a held flag it is ready at once; with one, it is
// ready whenever the shared flag is false.
class TimedClip : public platform::SoundClip {
public:
    explicit TimedClip(double length, std::shared_ptr<const bool> held = nullptr)
        : length_(length), held_(std::move(held)) {}
    double Length() const override { return length_; }
    bool Ready() const override { return !held_ || !*held_; }

private:
    double length_;
    std::shared_ptr<const bool> held_;  // true while the test holds generated sound back
};

}  // namespace

std::shared_ptr<platform::SoundClip> HeadlessAudio::CreateClip(platform::PcmData pcm) {
    // Missing channel and rate figures get defaults, which also keeps the division below from
    // dividing by zero. Samples are counted over all channels: 88200 samples in stereo at 44100
    // last 1 second.
    int channels = pcm.channels > 0 ? pcm.channels : 1;
    int rate = pcm.sampleRate > 0 ? pcm.sampleRate : 44100;
    double length = static_cast<double>(pcm.samples.size()) / channels / rate;
    return std::make_shared<TimedClip>(length);
}

std::shared_ptr<platform::SoundClip> HeadlessAudio::LoadClip(const std::string& filePath) {
    std::string error;
    auto track = media::ProbeTrackFile(filePath, error);
    if (!track) {
        if (log_) log_->Write("Audio: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    return std::make_shared<TimedClip>(track->seconds);
}

std::shared_ptr<platform::SoundClip> HeadlessAudio::CreateGeneratedClip(platform::GeneratedSound sound) {
    // The sound is not synthesised; its announced length is enough. The clip shares the flag, so
    // HoldGeneratedSound also affects clips created earlier.
    return std::make_shared<TimedClip>(std::max(0.0, sound.seconds), generatedHeld_);
}

void HeadlessAudio::HoldGeneratedSound(bool held) { *generatedHeld_ = held; }

std::shared_ptr<platform::SoundClip> HeadlessAudio::MakeClip(double seconds) {
    return std::make_shared<TimedClip>(seconds);
}

platform::VoiceId HeadlessAudio::Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) {
    if (!clip) return -1;
    Voice v;
    // The id is the voice's index in voices_. Stopped voices stay in the list, so that ids remain
    // valid and a test can still ask about them.
    v.id = static_cast<platform::VoiceId>(voices_.size());
    v.clip = clip;
    v.length = clip->Length();
    v.loop = loop;
    v.volume = volume;
    v.startedAt = now_;
    // The pause time so far is noted, so that only pauses after this start are taken off the
    // voice's playing time.
    v.pausedBefore = PausedSoFar();
    voices_.push_back(v);
    return v.id;
}

void HeadlessAudio::Stop(platform::VoiceId voice) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[voice];
    // The first stop fixes the time; later ones do not move it.
    if (!v.stopped) {
        v.stopped = true;
        v.stoppedAt = now_;
    }
}

double HeadlessAudio::Elapsed(const Voice& v) const {
    // A stop is taken at its frame; pauses up to now count against the voice.
    const double end = v.stopped ? v.stoppedAt : now_;
    // A voice started at 10 with 1 second of pauses behind it, asked at 16 when pauses total 3,
    // has played 16 - 10 - 2 = 4 seconds.
    return std::max(0.0, end - v.startedAt - (PausedSoFar() - v.pausedBefore));
}

bool HeadlessAudio::IsPlaying(platform::VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->stopped) return false;
    // A looping voice plays until it is stopped, unless its clip is empty. Being paused does not
    // make a voice count as finished.
    return v->loop ? v->length > 0 : Elapsed(*v) < v->length;
}

double HeadlessAudio::PlayedSeconds(platform::VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0;
    // With a clockRate_ of 1.01, 10 seconds of frames give 10.1 seconds of sound.
    const double played = Elapsed(*v) * clockRate_;  // at the device's own pace
    // A loop reports its place within the clip: 7 seconds played of a 3 second clip gives 1. The
    // length check keeps fmod from a zero divisor.
    if (v->loop) return v->length > 0 ? std::fmod(played, v->length) : 0;
    return std::min(played, v->length);
}

void HeadlessAudio::SetPaused(bool paused) {
    // A repeated call is ignored, since a second pause would move pauseStartedAt_ and lose the
    // time already paused, and a second resume would count it twice.
    if (paused == paused_) return;
    if (paused) pauseStartedAt_ = now_;
    else pausedTotal_ += now_ - pauseStartedAt_;
    paused_ = paused;
}

void HeadlessAudio::SetVoiceVolume(platform::VoiceId voice, float volume) {
    if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[voice].volume = volume;
}

// Moves the voices on by moving their starts back. Dividing by the clock rate cancels the
// multiplication in PlayedSeconds: at rate 1.25, skipping 2 seconds moves the start by 1.6, and
// 1.6 * 1.25 = 2.
void HeadlessAudio::SkipAhead(double seconds) {
    for (auto& v : voices_)
        if (!v.stopped) v.startedAt -= seconds / clockRate_;
}

// Voices without a commit number get the current one, so those started between two commits share
// it. The number goes up even when no voice was waiting.
void HeadlessAudio::Commit() {
    for (auto& v : voices_)
        if (v.commit < 0) v.commit = commits_;
    ++commits_;
}

const HeadlessAudio::Voice* HeadlessAudio::Find(platform::VoiceId voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
    return &voices_[voice];
}

// Voices count as started together when both the commit and the start time match; the given voice
// is in the list too. An unknown id gives an empty list.
std::vector<platform::VoiceId> HeadlessAudio::VoicesStartedWith(platform::VoiceId voice) const {
    std::vector<platform::VoiceId> out;
    const Voice* v = Find(voice);
    if (!v) return out;
    for (auto& o : voices_)
        if (o.commit == v->commit && o.startedAt == v->startedAt) out.push_back(o.id);
    return out;
}

std::vector<platform::VoiceId> HeadlessAudio::VoicesStartedAt(double realTime) const {
    std::vector<platform::VoiceId> out;
    // The tolerance absorbs rounding in times computed from frame numbers. SkipAhead moves
    // startedAt, so skipped voices no longer match their original time.
    for (auto& o : voices_)
        if (std::fabs(o.startedAt - realTime) < 1e-9) out.push_back(o.id);
    return out;
}

// Goes by IsPlaying, so voices held by a pause are still counted.
int HeadlessAudio::PlayingCount() const {
    int n = 0;
    for (auto& v : voices_)
        if (IsPlaying(v.id)) ++n;
    return n;
}

// ---- HeadlessRenderer ---------------------------------------------------------------

std::shared_ptr<platform::Texture> HeadlessRenderer::LoadTexture(const std::string& filePath) {
    std::string error;
    auto picture = media::ProbePictureFile(filePath, error);
    if (!picture) {
        if (log_) log_->Write("Picture: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    // A picture that was recognised but whose size is not known becomes a 1 by 1 texture rather
    // than a failure.
    if (!picture->known) return std::make_shared<SizedTexture>(1, 1, filePath);
    return std::make_shared<SizedTexture>(picture->width, picture->height, filePath);
}

// The pixels are ignored; only the size is kept.
std::shared_ptr<platform::Texture> HeadlessRenderer::CreateTexture(int width, int height, const unsigned char*) {
    return std::make_shared<SizedTexture>(width, height, "");
}

void HeadlessRenderer::Present(const platform::DrawList& list) {
    // Copied, so Texts and ShowsText can look at the frame after the caller's list has gone.
    last_ = list;
    ++presents_;
}

std::vector<std::string> HeadlessRenderer::Texts() const {
    std::vector<std::string> out;
    for (auto& item : last_.items)
        if (auto* t = std::get_if<platform::DrawText>(&item)) out.push_back(t->text);
    return out;
}

// The text must lie within one drawn item; words split over two items are not joined.
bool HeadlessRenderer::ShowsText(std::string_view text) const {
    for (auto& t : Texts())
        if (t.find(text) != std::string::npos) return true;
    return false;
}

// ---- ScriptedAds -----------------------------------------------------------------------

using platform::AdEvent;
using platform::AdUnit;

bool ScriptedAds::Available(AdUnit unit) const { return available_[static_cast<int>(unit)]; }

void ScriptedAds::SetAvailable(bool available) {
    for (bool& a : available_) a = available;
}
void ScriptedAds::SetAvailable(AdUnit unit, bool available) { available_[static_cast<int>(unit)] = available; }

void ScriptedAds::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
    std::string call = "init " + appKey;
    for (AdUnit u : adUnits) call += std::string(" ") + platform::AdUnitName(u);
    calls_.push_back(call);
    ++initCalls_;
}

void ScriptedAds::SetConsent(bool granted) { calls_.push_back(granted ? "setConsent true" : "setConsent false"); }

bool ScriptedAds::IsRewardedVideoAvailable() {
    // Even a query is recorded, so calls_ shows the full order in which the game spoke to the
    // advert service.
    calls_.push_back("isRewardedVideoAvailable");
    return Available(AdUnit::RewardedVideo) && !onScreen_;
}

bool ScriptedAds::IsOfferwallAvailable() {
    calls_.push_back("isOfferwallAvailable");
    return Available(AdUnit::Offerwall) && !onScreen_;
}

// Scripted outcomes are used up in order, one per accepted show; once they run out, the default
// applies to the rest.
ScriptedAds::Next ScriptedAds::TakeOutcome() {
    if (outcomes_.empty()) return default_;
    Next n = outcomes_.front();
    outcomes_.pop_front();
    return n;
}

platform::AdNotice ScriptedAds::Notice(AdEvent event, platform::ShowToken token) {
    platform::AdNotice n;
    n.event = event;
    n.token = token;
    return n;
}

// Notices are queued here and delivered by Tick, so no handler runs inside the call that caused
// the notice.
void ScriptedAds::Post(double due, platform::AdNotice notice, bool leavesScreen) {
    pending_.push_back({due, std::move(notice), leavesScreen});
}

// The start shared by rewarded videos and offerwalls. A refused show queues its failure and
// returns before taking a token or a scripted outcome, so the script stays lined up with the shows
// that really begin. An accepted one occupies the screen until a notice marked leavesScreen is
// delivered.
ScriptedAds::Show ScriptedAds::BeginShow(const char* call, const std::string& placement, AdUnit unit,
                                         AdEvent failedEvent) {
    calls_.push_back(std::string(call) + " " + placement);
    shows_.push_back(placement);
    Show show;
    if (!Available(unit) || onScreen_) {
        platform::AdNotice failed = Notice(failedEvent);
        failed.error = onScreen_ ? "another advert is on screen" : "nothing of this format is available";
        Post(now_, failed);
        return show;
    }
    show.token = nextToken_++;
    show.next = TakeOutcome();
    // A negative delay counts as none, so the closing notice cannot fall due before the opening
    // one.
    show.due = now_ + std::max(0.0, show.next.delay);
    onScreen_ = show.token;
    if (show.next.outcome == Outcome::Fail) {
        platform::AdNotice failed = Notice(failedEvent, show.token);
        failed.error = "the show failed";
        Post(show.due, failed, true);
    }
    return show;
}

platform::ShowToken ScriptedAds::ShowRewardedVideo(const std::string& placement) {
    const Show show = BeginShow("showRewardedVideo", placement, AdUnit::RewardedVideo, AdEvent::RewardedVideoAdShowFailed);
    const platform::ShowToken token = show.token;
    const Next& next = show.next;
    const double due = show.due;
    // In both cases BeginShow has already queued the failure notice, so nothing more is posted.
    if (!token || next.outcome == Outcome::Fail) return token;
    Post(now_, Notice(AdEvent::RewardedVideoAdOpened, token));
    Post(now_, Notice(AdEvent::RewardedVideoAdStarted, token));
    // Ended, Rewarded and Closed share one due time and arrive in the order posted here. For other
    // outcomes the video closes without the first two.
    if (next.outcome == Outcome::Reward) {
        Post(due, Notice(AdEvent::RewardedVideoAdEnded, token));
        platform::AdNotice rewarded = Notice(AdEvent::RewardedVideoAdRewarded, token);
        rewarded.placement = placement;
        Post(due, rewarded);
    }
    Post(due, Notice(AdEvent::RewardedVideoAdClosed, token), true);
    return token;
}

platform::ShowToken ScriptedAds::ShowOfferwall(const std::string& placement) {
    const Show show = BeginShow("showOfferwall", placement, AdUnit::Offerwall, AdEvent::OfferwallShowFailed);
    const platform::ShowToken token = show.token;
    const Next& next = show.next;
    const double due = show.due;
    if (!token || next.outcome == Outcome::Fail) return token;
    Post(now_, Notice(AdEvent::OfferwallOpened, token));
    if (next.outcome == Outcome::Reward) {
        // A negative figure means "not scripted": credits then default to 1, and the total below
        // to the running sum. With 5 credited so far and nothing scripted, the notice says 1 and
        // 6.
        const int credits = next.credits >= 0 ? next.credits : 1;
        totalCredits_ += credits;
        platform::AdNotice credited = Notice(AdEvent::OfferwallAdCredited, token);
        credited.credit["credits"] = std::to_string(credits);
        credited.credit["totalCredits"] = std::to_string(next.totalCredits >= 0 ? next.totalCredits : totalCredits_);
        Post(due, credited);
    } else {
        // Remembered so that a later Credit can carry the token of this show, which ended without
        // a credit.
        lastOpenOfferwall_ = token;
    }
    Post(due, Notice(AdEvent::OfferwallClosed, token), true);
    return token;
}

// Delivers a credit outside a show, as a late one would come. The remembered token is used once; a
// second call sends 0. The total reported is the argument as given, while the running sum grows by
// `credits`.
void ScriptedAds::Credit(int credits, int totalCredits) {
    calls_.push_back("credit " + std::to_string(credits) + " " + std::to_string(totalCredits));
    totalCredits_ += credits;
    platform::AdNotice credited = Notice(AdEvent::OfferwallAdCredited, lastOpenOfferwall_);
    lastOpenOfferwall_ = 0;
    credited.credit["credits"] = std::to_string(credits);
    credited.credit["totalCredits"] = std::to_string(totalCredits);
    Post(now_, credited);
}

void ScriptedAds::LoadInterstitial() {
    calls_.push_back("loadInterstitial");
    if (Available(AdUnit::Interstitial)) {
        Post(now_, Notice(AdEvent::InterstitialAdReady));
    } else {
        platform::AdNotice failed = Notice(AdEvent::InterstitialAdLoadFailed);
        failed.error = "no interstitial available";
        Post(now_, failed);
    }
}

bool ScriptedAds::IsInterstitialReady() {
    calls_.push_back("isInterstitialReady");
    // Depends on availability alone: neither an earlier LoadInterstitial nor an advert on screen
    // changes the answer.
    return Available(AdUnit::Interstitial);
}

void ScriptedAds::ShowInterstitial(const std::string& placement) {
    calls_.push_back("showInterstitial " + placement);
    if (!Available(AdUnit::Interstitial)) {
        platform::AdNotice failed = Notice(AdEvent::InterstitialAdShowFailed);
        failed.error = "no interstitial ready";
        Post(now_, failed);
        return;
    }
    // By default open and closed again on the next frame: it takes no input
    // and covers nothing, so it holds back no other show.
    const platform::ShowToken token = nextToken_++;
    Post(now_, Notice(AdEvent::InterstitialAdOpened, token));
    Post(now_, Notice(AdEvent::InterstitialAdShowSucceeded, token));
    // With a duration set, the interstitial holds the screen, and rewarded videos and offerwalls
    // are refused until its closing notice is delivered.
    if (interstitialSeconds_ > 0) {
        onScreen_ = token;
        Post(now_ + interstitialSeconds_, Notice(AdEvent::InterstitialAdClosed, token), /*leavesScreen=*/true);
    } else {
        Post(now_, Notice(AdEvent::InterstitialAdClosed, token));
    }
}

void ScriptedAds::LoadBanner(platform::BannerSize, platform::BannerPosition position, const std::string& placement) {
    calls_.push_back(std::string("loadBanner SMART ") + platform::BannerPositionName(position) + " " + placement);
    if (Available(AdUnit::Banner)) {
        bannerLoaded_ = true;
        Post(now_, Notice(AdEvent::BannerAdLoaded));
    } else {
        platform::AdNotice failed = Notice(AdEvent::BannerAdLoadFailed);
        failed.error = "no banner available";
        Post(now_, failed);
    }
}

void ScriptedAds::DisplayBanner() {
    calls_.push_back("displayBanner");
    // Shown and loaded are separate flags: showing does not need a loaded banner, and hiding
    // leaves it loaded. Destroying clears both.
    bannerShown_ = true;
}
void ScriptedAds::HideBanner() {
    calls_.push_back("hideBanner");
    bannerShown_ = false;
}
void ScriptedAds::DestroyBanner() {
    calls_.push_back("destroyBanner");
    bannerLoaded_ = false;
    bannerShown_ = false;
}

platform::SubscriptionId ScriptedAds::Subscribe(AdEvent event, platform::AdHandler handler) {
    return notifier_.Subscribe(event, std::move(handler));
}
void ScriptedAds::Unsubscribe(platform::SubscriptionId id) { notifier_.Unsubscribe(id); }

void ScriptedAds::Tick(double realTime) {
    now_ = realTime;
    // What fell due, in the order it was posted; what the deliveries post waits for the next frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The slack lets a notice due exactly at this frame through despite rounding. Delivery
        // follows posting order even when a later one had an earlier due time.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        // The screen is freed before the handlers run, so a handler of the closing notice can
        // start the next show at once. Comparing tokens keeps an old notice from freeing the
        // screen under a newer show.
        if (p.leavesScreen && onScreen_ == p.notice.token) onScreen_ = 0;
        notifier_.Dispatch(p.notice);
    }
}

// ---- HeadlessRunner ----------------------------------------------------------------------

HeadlessRunner::HeadlessRunner(HeadlessOptions options)
    : fps_(options.fps > 0 ? options.fps : 60), present_(options.presentEveryFrame), log_(options.echoLog) {
    if (options.store) {
        // A store passed in is borrowed and must outlive the runner; otherwise the runner owns a
        // memory store.
        store_ = options.store;
    } else {
        ownStore_ = std::make_unique<MemoryStore>();
        store_ = ownStore_.get();
    }
    // The logs are connected before the host is built, so what is logged during its construction
    // is kept and forwarded.
    audio_.SetLog(&log_);
    renderer_.SetLog(&log_);
    log_.SetForward(options.log);
    engine::PlatformServices services;
    services.store = store_;
    services.audio = &audio_;
    services.log = &log_;
    services.renderer = &renderer_;
    services.ads = options.ads ? options.ads : &ads_;
    services.attribution = options.attribution ? options.attribution : &attribution_;
    services.rating = options.rating ? options.rating : &rating_;
    services.push = &push_;
    services.urlOpener = options.urlOpener ? options.urlOpener : &urlOpener_;
    services.web = options.web;
    host_ = std::make_unique<engine::Host>(services, options.settings);
}

// The host goes first, because it was given pointers to services that are members of this runner.
HeadlessRunner::~HeadlessRunner() { host_.reset(); }

// Time is computed from the frame count, not summed up, so rounding does not build up: 90 frames
// at 60 per second are 1.5 seconds.
double HeadlessRunner::Now() const { return static_cast<double>(frames_) / fps_; }

void HeadlessRunner::Schedule(double t, std::function<void()> action) {
    // The running number makes keys unique and keeps actions for the same time in the order they
    // were scheduled.
    scripted_.emplace(std::make_pair(t, seq_++), std::move(action));
}

void HeadlessRunner::KeyDownAt(engine::Key key, double t) {
    Schedule(t, [this, key] { host_->KeyDown(key); });
}
void HeadlessRunner::KeyUpAt(engine::Key key, double t) {
    Schedule(t, [this, key] { host_->KeyUp(key); });
}
void HeadlessRunner::PressKey(engine::Key key, double t, double hold) {
    KeyDownAt(key, t);
    KeyUpAt(key, t + hold);
}
void HeadlessRunner::PointerDownAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerDown(id, p); });
}
void HeadlessRunner::PointerUpAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerUp(id, p); });
}
void HeadlessRunner::PointerMoveAt(int id, engine::Vec2 p, double t) {
    Schedule(t, [this, id, p] { host_->PointerMove(id, p); });
}
void HeadlessRunner::WheelAt(float steps, engine::Vec2 at, double t) {
    Schedule(t, [this, steps, at] {
        // The pointer is moved first, so the wheel turns over the place asked for.
        host_->PointerMove(0, at);
        host_->MouseWheel(steps);
    });
}
void HeadlessRunner::Drag(int id, engine::Vec2 from, engine::Vec2 to, double t, double seconds, int steps) {
    if (steps < 1) steps = 1;
    PointerDownAt(id, from, t);
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to 1. With 4 steps from x = 0 to 100 over 1 second, the moves go to
        // 25, 50, 75 and 100, a quarter of a second apart.
        float k = static_cast<float>(i) / static_cast<float>(steps);
        engine::Vec2 p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        PointerMoveAt(id, p, t + seconds * k);
    }
    // The release comes just after the last move. The gap is larger than FeedDue's slack, so when
    // the last move falls exactly on a frame's end, the release goes into the next frame.
    PointerUpAt(id, to, t + seconds + 1e-6);
}
void HeadlessRunner::Tap(int id, engine::Vec2 p, double t, double hold) {
    PointerDownAt(id, p, t);
    PointerUpAt(id, p, t + hold);
}
void HeadlessRunner::PauseAppAt(double t) {
    Schedule(t, [this] { host_->ApplicationPause(true); });
}
void HeadlessRunner::ResumeAppAt(double t) {
    Schedule(t, [this] { host_->ApplicationPause(false); });
}
void HeadlessRunner::At(double t, std::function<void()> action) { Schedule(t, std::move(action)); }

// Schedules a tap at the centre of the first active object with this name and an interface
// rectangle. It does not check that the object is uncovered, and the host gets the press only when
// a later frame runs.
bool HeadlessRunner::TapObject(std::string_view name, int pointerId, double hold) {
    engine::GameObject* found = nullptr;
    auto search = [&](engine::Scene& s) {
        s.ForEachObject([&](engine::GameObject& o) {
            if (!found && o.Name() == name && o.ActiveInHierarchy() && o.Get<engine::UiRect>()) found = &o;
        });
    };
    for (engine::Scene* scene : host_->Scenes())
        if (!found) search(*scene);
    if (!found) {
        log_.Write("TapObject: no active interface object named \"" + std::string(name) + "\"");
        return false;
    }
    engine::Rect r = found->Get<engine::UiRect>()->ScreenRect();
    engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // Half a frame ahead lies inside the next frame, so the press is fed by the next RunFrame.
    double t = Now() + FrameLength() / 2;
    Tap(pointerId, centre, t, hold);
    return true;
}

void HeadlessRunner::FeedDue(double frameEnd) {
    const double slack = 1e-9;
    while (!scripted_.empty() && scripted_.begin()->first.first <= frameEnd + slack) {
        // Taken out of the map before it runs, because an action may schedule others. One it
        // schedules for a time already due still runs in this loop.
        auto action = std::move(scripted_.begin()->second);
        scripted_.erase(scripted_.begin());
        action();
    }
}

// Input due by the frame's end is fed before the host advances. The frame count goes up
// afterwards, so Now() still gives the frame's start to anything asking from inside it.
void HeadlessRunner::RunFrame() {
    double start = Now();
    double end = static_cast<double>(frames_ + 1) / fps_;
    FeedDue(end);
    host_->Frame(end - start);
    ++frames_;
    if (present_) renderer_.Present(host_->BuildDrawList());
}

void HeadlessRunner::RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
}

// Whole frames only: at 60 per second, asking for 0.01 runs one frame and ends at about 0.0167.
// The tolerance keeps rounding from adding a frame.
void HeadlessRunner::RunUntilTime(double t) {
    while (Now() < t - 1e-9) RunFrame();
}

void HeadlessRunner::RunSeconds(double seconds) { RunUntilTime(Now() + seconds); }

// The condition is tested before each frame, so one that already holds costs none, and it is
// tested once more after the last frame before giving up.
bool HeadlessRunner::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    double limit = Now() + maxSeconds;
    while (!pred()) {
        if (Now() >= limit - 1e-9) return false;
        RunFrame();
    }
    return true;
}

void HeadlessRunner::LoadScene(const std::string& name) {
    host_->LoadScene(name);
    // One frame is run after the request, so time moves on by a frame.
    RunFrame();
}

bool PathEndsWith(std::string_view path, std::string_view name) {
    if (name.empty() || path.size() < name.size()) return false;
    if (path.substr(path.size() - name.size()) != name) return false;
    // The match must begin at a whole name: "play" matches "Menu/play" but not "Menu/Replay". An
    // empty name matches nothing.
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

std::string HeadlessRunner::PathOf(const engine::GameObject& object) const {
    std::string path = object.Name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

std::vector<Control> HeadlessRunner::PressableControls() {
    std::vector<Control> out;
    auto gather = [&](engine::Scene& scene) {
        scene.ForEachObject([&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
            const engine::UiRect* rect = o.Get<engine::UiRect>();
            if (!rect) return;
            const engine::UiButton* button = nullptr;
            // If an object has several buttons that are enabled and interactable, the last one
            // found is reported.
            for (auto* b : o.GetAll<engine::UiButton>())
                if (b->IsEnabled() && b->interactable) button = b;
            if (!button) return;
            engine::Rect r = rect->ScreenRect();
            engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
            // Tested at the centre point, the same place TapObject would press.
            if (host_->HitTest(centre) != &o) return;  // covered, or off the screen
            out.push_back({&o, PathOf(o), button->operation, centre});
        });
    };
    for (engine::Scene* scene : host_->Scenes()) gather(*scene);
    return out;
}

// Gathers the active objects whose path ends in `name`, which may itself be a partial path such as
// "Menu/Play". There may be several, from different scenes.
std::vector<engine::GameObject*> HeadlessRunner::FindByPath(std::string_view name) {
    std::vector<engine::GameObject*> out;
    auto gather = [&](engine::Scene& scene) {
        scene.ForEachObject([&](engine::GameObject& o) {
            if (o.ActiveInHierarchy() && !o.IsDestroyPending() && PathEndsWith(PathOf(o), name)) out.push_back(&o);
        });
    };
    for (engine::Scene* scene : host_->Scenes()) gather(*scene);
    return out;
}

bool HeadlessRunner::LoadPending() const {
    return host_->LoadPending();
}

long HeadlessRunner::SceneLoads() const { return host_->SceneLoads(); }

// Builds and presents a frame without advancing time, whether or not frames are presented as they
// run. It counts as a present and replaces the renderer's last list.
const platform::DrawList& HeadlessRunner::Draw() {
    renderer_.Present(host_->BuildDrawList());
    return renderer_.LastFrame();
}

}  // namespace headless
