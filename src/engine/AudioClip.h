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
    // False while its samples are still being made.
    bool IsReady() const { return !data || data->Ready(); }
};

}  // namespace engine
