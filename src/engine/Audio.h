#pragma once
// Sound clips and the players that play them.
#include <memory>
#include <string>

#include "engine/Object.h"
#include "platform/AudioDevice.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::shared_ptr<platform::SoundClip> data;
    double Length() const { return data ? data->Length() : 0.0; }

    // A clip from generated samples, through the host's audio device.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, platform::PcmData pcm);
    // A clip of sound the game makes itself; on a device with sound output
    // the samples are made on a worker thread (see IsReady).
    static std::shared_ptr<AudioClip> Generated(std::string name, platform::GeneratedSound sound);
    // False while its samples are still being made.
    bool IsReady() const { return !data || data->Ready(); }
};

// Plays one clip. Stopping, disabling or deactivating the player stops it.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;

    AudioSource() = default;
    // A copy has the settings, not the voice.
    AudioSource(const AudioSource& o)
        : Component(o), clip(o.clip), loop(o.loop), playOnAwake(o.playOnAwake), volume(o.volume) {}

    void Play();  // from the start
    void Stop();
    // Sets `volume`, for the voice playing now as well.
    void SetVolume(float newVolume);
    bool IsPlaying() const;
    // Seconds into the clip the player has played (paused time not counted).
    double Time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::VoiceId voice_ = -1;
};

// The global output.
class AudioListener {
public:
    static void SetVolume(float volume);
    static float Volume();
    static void SetPause(bool paused);
    static bool Paused();
};

}  // namespace engine
