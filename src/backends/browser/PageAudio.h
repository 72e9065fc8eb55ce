#pragma once
// Sound for a page that can be hidden: the game's own pause and the page's
// visibility both hold the sound, and it plays again only when neither does.
// A hidden tab would otherwise play the song on, unseen.
#include <memory>
#include <string>

#include "platform/AudioDevice.h"

namespace browser {

class PageAudio : public platform::AudioDevice {
public:
    explicit PageAudio(platform::AudioDevice& device) : device_(device) {}

    // The page was hidden (true) or shown again (false).
    void SetPageHidden(bool hidden) {
        pageHidden_ = hidden;
        Apply();
    }
    bool PageHidden() const { return pageHidden_; }

    std::shared_ptr<platform::SoundClip> CreateClip(platform::PcmData pcm) override {
        return device_.CreateClip(std::move(pcm));
    }
    std::shared_ptr<platform::SoundClip> LoadClip(const std::string& filePath) override {
        return device_.LoadClip(filePath);
    }
    platform::VoiceId Play(const std::shared_ptr<platform::SoundClip>& clip, bool loop, float volume) override {
        return device_.Play(clip, loop, volume);
    }
    void Stop(platform::VoiceId voice) override { device_.Stop(voice); }
    bool IsPlaying(platform::VoiceId voice) const override { return device_.IsPlaying(voice); }
    double PlayedSeconds(platform::VoiceId voice) const override { return device_.PlayedSeconds(voice); }
    void SetVoiceVolume(platform::VoiceId voice, float volume) override { device_.SetVoiceVolume(voice, volume); }
    void SetMasterVolume(float volume) override { device_.SetMasterVolume(volume); }
    void SetPaused(bool paused) override {
        gamePaused_ = paused;
        Apply();
    }
    void Commit() override { device_.Commit(); }
    void Tick(double realTime) override { device_.Tick(realTime); }

private:
    void Apply() {
        const bool hold = gamePaused_ || pageHidden_;
        if (hold != holding_) device_.SetPaused(hold);
        holding_ = hold;
    }

    platform::AudioDevice& device_;
    bool gamePaused_ = false;
    bool pageHidden_ = false;
    bool holding_ = false;
};

}  // namespace browser
