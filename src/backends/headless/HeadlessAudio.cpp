/*
 * Simulates sound output by bookkeeping: Play appends a record stamped with the current time, and
 * later questions are answered by arithmetic on that stamp, now_ and the paused total. A voice id
 * is the record's index in voices_, and records are never removed, so an id stays valid after its
 * voice ends. Commit then numbers the voices started since the previous one, which lets
 * VoicesStartedWith group them.
 */
#include "backends/headless/HeadlessAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backends/media/MediaProbe.h"

namespace headless {

namespace {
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
    int channels = pcm.channels > 0 ? pcm.channels : 1;
    int rate = pcm.sampleRate > 0 ? pcm.sampleRate : 44100;
    // The sample count covers all channels together, so 88200 samples in 2 channels at 44100 Hz
    // last 1 second.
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
    return std::make_shared<TimedClip>(std::max(0.0, sound.seconds), generatedHeld_);
}

void HeadlessAudio::HoldGeneratedSound(bool held) { *generatedHeld_ = held; }

std::shared_ptr<platform::SoundClip> HeadlessAudio::MakeClip(double seconds) {
    return std::make_shared<TimedClip>(seconds);
}

platform::VoiceId HeadlessAudio::Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) {
    // Find, Stop and SetVoiceVolume all reject -1, so a caller may pass a failed Play's id on.
    if (!clip) return -1;
    Voice v;
    v.id = static_cast<platform::VoiceId>(voices_.size());
    v.clip = clip;
    v.length = clip->Length();
    v.loop = loop;
    v.volume = volume;
    v.startedAt = now_;
    // Only pauses after the start may count against the voice. With 2 s paused before a start at
    // 10 and 3 s after it, Elapsed at 20 gives 20 - 10 - (5 - 2) = 7.
    v.pausedBefore = PausedSoFar();
    voices_.push_back(v);
    return v.id;
}

void HeadlessAudio::Stop(platform::VoiceId voice) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[voice];
    // A repeated stop keeps the first stop time.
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
    // A loop ends only by Stop, but one of zero length never counts as playing.
    return v->loop ? v->length > 0 : Elapsed(*v) < v->length;
}

double HeadlessAudio::PlayedSeconds(platform::VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0;
    const double played = Elapsed(*v) * clockRate_;  // at the device's own pace
    // At rate 1.005, 10 s elapsed are 10.05 s played, which a 4 s loop reports as 2.05. The length
    // check keeps fmod from dividing by zero.
    if (v->loop) return v->length > 0 ? std::fmod(played, v->length) : 0;
    return std::min(played, v->length);
}

void HeadlessAudio::SetPaused(bool paused) {
    // A second pause would move pauseStartedAt_ and lose paused time; a second resume would add
    // the same pause twice.
    if (paused == paused_) return;
    if (paused) pauseStartedAt_ = now_;
    else pausedTotal_ += now_ - pauseStartedAt_;
    paused_ = paused;
}

void HeadlessAudio::SetVoiceVolume(platform::VoiceId voice, float volume) {
    if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[voice].volume = volume;
}

void HeadlessAudio::SkipAhead(double seconds) {
    // Moving the start back lengthens Elapsed. The division cancels the rate PlayedSeconds
    // multiplies by: at rate 2, skipping 1 s shifts the start by 0.5 s.
    for (auto& v : voices_)
        if (!v.stopped) v.startedAt -= seconds / clockRate_;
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

// Exact comparison of the start times works because voices of one frame copy the same now_. The
// result includes the voice itself.
std::vector<platform::VoiceId> HeadlessAudio::VoicesStartedWith(platform::VoiceId voice) const {
    std::vector<platform::VoiceId> out;
    const Voice* v = Find(voice);
    if (!v) return out;
    for (auto& o : voices_)
        if (o.commit == v->commit && o.startedAt == v->startedAt) out.push_back(o.id);
    return out;
}

int HeadlessAudio::PlayingCount() const {
    int n = 0;
    for (auto& v : voices_)
        if (IsPlaying(v.id)) ++n;
    return n;
}

}  // namespace headless
