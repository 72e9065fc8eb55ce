#pragma once
// A sound clip: what a player plays (see Audio.h for the players).
#include <memory>
#include <string>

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
    // A clip read from a sound file by the host's audio device; null when
    // there is no device or the file cannot be read (the device logs why).
    static std::shared_ptr<AudioClip> FromFile(std::string name, const std::string& filePath);
    // False while its samples are still being made.
    bool IsReady() const { return !data || data->Ready(); }
};

// Sound the game makes itself, described and not yet made: what a
// generated clip is made from, loaded under the clip's own path where a
// stretch of it is wanted on its own (the free-play preview) without the
// whole sound being made.
struct SoundSource {
    std::string name;
    platform::GeneratedSound sound;
};

}  // namespace engine
