#pragma once
// Sound for a page that can be hidden and has no worker threads.
//
// The game's own pause and the page's visibility both hold the sound, and it
// plays again only when neither does: a hidden tab would otherwise play the
// song on, unseen.
//
// Generated sound (the song's tracks) is made here a piece per frame, at the
// start of each frame (Tick), for at most a frame budget of time, so that no
// frame of the page stalls while a song's tracks are synthesised and handed
// to the device; the clip is Ready() once the device has them all. A voice started
// before then makes the rest at once (the game waits for Ready() first, so
// this is a fault of its caller's, not a normal path). A sound that can only
// be made whole is made at once, as a device without a worker makes it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace browser {

// Made samples going over to the device a piece at a time (its conversion
// to the device's own format).
class HandOver {
public:
    virtual ~HandOver() = default;
    // About `samples` more; true once the clip is whole.
    virtual bool Step(std::size_t samples) = 0;
    // The device's clip, once Step() has returned true.
    virtual std::shared_ptr<platform::SoundClip> Clip() = 0;
};
using HandOverMaker = std::function<std::unique_ptr<HandOver>(platform::PcmData pcm)>;

struct GenerationPace {
    // Seconds of each frame given to making sound.
    double budgetSeconds = 0.006;
    // Samples of work per step: small enough that one step stays well
    // inside the budget on a slow phone.
    std::size_t samplesPerStep = 16384;
};

class PageAudio : public platform::AudioDevice {
public:
    // `makingRate`: the rate the device plays at, which generated sound is
    // made at (0: the sound's own rate; the device then converts it).
    // `clock`: seconds, for the frame budget (a steady clock if empty).
    // `handOver`: how the device takes made samples a piece at a time (if
    // empty, CreateClip takes them at once).
    explicit PageAudio(platform::AudioDevice& device, int makingRate = 0, GenerationPace pace = {},
                       std::function<double()> clock = {}, HandOverMaker handOver = {});
    ~PageAudio() override;

    // The page was hidden (true) or shown again (false).
    void SetPageHidden(bool hidden);
    bool PageHidden() const { return pageHidden_; }

    std::shared_ptr<platform::SoundClip> CreateClip(platform::PcmData pcm) override {
        return device_.CreateClip(std::move(pcm));
    }
    std::shared_ptr<platform::SoundClip> CreateGeneratedClip(platform::GeneratedSound sound) override;
    std::shared_ptr<platform::SoundClip> LoadClip(const std::string& filePath) override {
        return device_.LoadClip(filePath);
    }
    platform::VoiceId Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) override;
    void Stop(platform::VoiceId voice) override { device_.Stop(voice); }
    bool IsPlaying(platform::VoiceId voice) const override { return device_.IsPlaying(voice); }
    double PlayedSeconds(platform::VoiceId voice) const override { return device_.PlayedSeconds(voice); }
    void SetVoiceVolume(platform::VoiceId voice, float volume) override { device_.SetVoiceVolume(voice, volume); }
    void SetMasterVolume(float volume) override { device_.SetMasterVolume(volume); }
    void SetPaused(bool paused) override;
    void Commit() override { device_.Commit(); }
    // Passes the frame on to the device, then makes generated sound for
    // the rest of the frame's budget.
    void Tick(double realTime) override;

    // Generated clips still being made (dropped clips are not counted).
    std::size_t ClipsBeingMade() const;
    // The longest one step of making took (synthesis or hand-over), in seconds.
    double LongestStep() const { return longestStep_; }

    class MadeClip;

private:
    struct Making;
    void Apply();
    void MakeForAFrame();
    // One step of `making` (of at most `samples`); true once its clip is
    // made, or nobody holds it any more.
    bool Advance(Making& making, std::size_t samples);

    platform::AudioDevice& device_;
    int makingRate_;
    GenerationPace pace_;
    std::function<double()> clock_;
    std::vector<std::unique_ptr<Making>> making_;
    HandOverMaker handOver_;
    double longestStep_ = 0;
    bool gamePaused_ = false;
    bool pageHidden_ = false;
    bool holding_ = false;
};

}  // namespace browser
