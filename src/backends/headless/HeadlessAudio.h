#pragma once
// The headless sound device: voices keep time on the host's real clock and
// make no sound.
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/LogSink.h"

namespace headless {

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
    int PlayingCount() const;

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

}  // namespace headless
