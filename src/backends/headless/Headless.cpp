#include "backends/headless/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <variant>

#include "backends/media/MediaProbe.h"
#include "engine/HostImpl.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace headless {

// ---- MemoryLog ------------------------------------------------------------------

void MemoryLog::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool MemoryLog::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

int MemoryLog::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> MemoryLog::Since(std::size_t count) const {
    if (count >= lines_.size()) return {};
    return {lines_.begin() + static_cast<long>(count), lines_.end()};
}

// ---- HeadlessAudio ----------------------------------------------------------------

namespace {
class TimedClip : public platform::SoundClip {
public:
    explicit TimedClip(double length) : length_(length) {}
    double Length() const override { return length_; }

private:
    double length_;
};

}  // namespace

std::shared_ptr<platform::SoundClip> HeadlessAudio::CreateClip(platform::PcmData pcm) {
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

std::shared_ptr<platform::SoundClip> HeadlessAudio::MakeClip(double seconds) {
    return std::make_shared<TimedClip>(seconds);
}

platform::VoiceId HeadlessAudio::Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) {
    if (!clip) return -1;
    Voice v;
    v.id = static_cast<platform::VoiceId>(voices_.size());
    v.clip = clip;
    v.length = clip->Length();
    v.loop = loop;
    v.volume = volume;
    v.startedAt = now_;
    v.pausedBefore = PausedSoFar();
    voices_.push_back(v);
    return v.id;
}

void HeadlessAudio::Stop(platform::VoiceId voice) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[voice];
    if (!v.stopped) {
        v.stopped = true;
        v.stoppedAt = now_;
    }
}

double HeadlessAudio::Elapsed(const Voice& v) const {
    // A stop is taken at its frame; pauses up to now count against the voice.
    const double end = v.stopped ? v.stoppedAt : now_;
    return std::max(0.0, end - v.startedAt - (PausedSoFar() - v.pausedBefore));
}

bool HeadlessAudio::IsPlaying(platform::VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->stopped) return false;
    return v->loop ? v->length > 0 : Elapsed(*v) < v->length;
}

double HeadlessAudio::PlayedSeconds(platform::VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0;
    const double played = Elapsed(*v);
    if (v->loop) return v->length > 0 ? std::fmod(played, v->length) : 0;
    return std::min(played, v->length);
}

void HeadlessAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) pauseStartedAt_ = now_;
    else pausedTotal_ += now_ - pauseStartedAt_;
    paused_ = paused;
}

void HeadlessAudio::SetVoiceVolume(platform::VoiceId voice, float volume) {
    if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[voice].volume = volume;
}

void HeadlessAudio::Commit() {
    for (auto& v : voices_)
        if (v.commit < 0) v.commit = commits_;
    ++commits_;
}

const HeadlessAudio::Voice* HeadlessAudio::Find(platform::VoiceId voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
    return &voices_[voice];
}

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
    for (auto& o : voices_)
        if (std::fabs(o.startedAt - realTime) < 1e-9) out.push_back(o.id);
    return out;
}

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
    if (!picture->known) return std::make_shared<SizedTexture>(1, 1, filePath);
    return std::make_shared<SizedTexture>(picture->width, picture->height, filePath);
}

std::shared_ptr<platform::Texture> HeadlessRenderer::CreateTexture(int width, int height, const unsigned char*) {
    return std::make_shared<SizedTexture>(width, height, "");
}

void HeadlessRenderer::Present(const platform::DrawList& list) {
    last_ = list;
    ++presents_;
}

std::vector<std::string> HeadlessRenderer::Texts() const {
    std::vector<std::string> out;
    for (auto& item : last_.items)
        if (auto* t = std::get_if<platform::DrawText>(&item)) out.push_back(t->text);
    return out;
}

bool HeadlessRenderer::ShowsText(std::string_view text) const {
    for (auto& t : Texts())
        if (t.find(text) != std::string::npos) return true;
    return false;
}

// ---- ScriptedAds -----------------------------------------------------------------------

void ScriptedAds::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> done) {
    shows_.push_back(placement);
    bool outcome = defaultOutcome_;
    if (!outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    if (!available_) outcome = false;
    pending_.push_back({std::move(done), outcome, delayTicks_});
}

void ScriptedAds::Tick(double) {
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (--it->ticksLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        if (p.done) p.done(p.outcome);
}

// ---- HeadlessRunner ----------------------------------------------------------------------

HeadlessRunner::HeadlessRunner(HeadlessOptions options)
    : fps_(options.fps > 0 ? options.fps : 60), present_(options.presentEveryFrame), log_(options.echoLog) {
    if (options.store) {
        store_ = options.store;
    } else {
        ownStore_ = std::make_unique<MemoryStore>();
        store_ = ownStore_.get();
    }
    audio_.SetLog(&log_);
    renderer_.SetLog(&log_);
    engine::PlatformServices services;
    services.store = store_;
    services.audio = &audio_;
    services.log = &log_;
    services.renderer = &renderer_;
    services.ads = &ads_;
    host_ = std::make_unique<engine::Host>(services, options.settings);
}

HeadlessRunner::~HeadlessRunner() { host_.reset(); }

double HeadlessRunner::Now() const { return static_cast<double>(frames_) / fps_; }

void HeadlessRunner::Schedule(double t, std::function<void()> action) {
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

bool HeadlessRunner::TapObject(std::string_view name, int pointerId, double hold) {
    engine::GameObject* found = nullptr;
    auto search = [&](engine::Scene& s) {
        s.ForEachObject([&](engine::GameObject& o) {
            if (!found && o.Name() == name && o.ActiveInHierarchy() && o.Get<engine::UiRect>()) found = &o;
        });
    };
    engine::HostImpl& impl = host_->Impl();
    search(*impl.activeScene);
    if (!found) search(*impl.keptScene);
    if (!found) {
        log_.Write("TapObject: no active interface object named \"" + std::string(name) + "\"");
        return false;
    }
    engine::Rect r = found->Get<engine::UiRect>()->ScreenRect();
    engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    double t = Now() + FrameLength() / 2;
    Tap(pointerId, centre, t, hold);
    return true;
}

void HeadlessRunner::FeedDue(double frameEnd) {
    const double slack = 1e-9;
    while (!scripted_.empty() && scripted_.begin()->first.first <= frameEnd + slack) {
        auto action = std::move(scripted_.begin()->second);
        scripted_.erase(scripted_.begin());
        action();
    }
}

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

void HeadlessRunner::RunUntilTime(double t) {
    while (Now() < t - 1e-9) RunFrame();
}

void HeadlessRunner::RunSeconds(double seconds) { RunUntilTime(Now() + seconds); }

bool HeadlessRunner::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    double limit = Now() + maxSeconds;
    while (!pred()) {
        if (Now() >= limit - 1e-9) return false;
        RunFrame();
    }
    return true;
}

void HeadlessRunner::LoadScene(const std::string& name) {
    host_->Impl().RequestLoad(name);
    RunFrame();
}

const platform::DrawList& HeadlessRunner::Draw() {
    renderer_.Present(host_->BuildDrawList());
    return renderer_.LastFrame();
}

}  // namespace headless
