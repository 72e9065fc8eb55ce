#pragma once
// Sound clips and the players that play them.
#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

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
