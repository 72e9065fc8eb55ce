// Audio players and the global output, through the host's audio device.
#include "engine/Audio.h"

#include "engine/HostImpl.h"

namespace engine {

namespace {
// Null when there is no current host or it has no audio device, so each caller tests the result.
platform::AudioDevice* Device() {
    HostImpl* h = CurrentImpl();
    return h ? h->services.audio : nullptr;
}
}  // namespace

// Without a device the clip still comes back, named but with no data, and AudioSource::Play starts
// nothing for it.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, platform::PcmData pcm) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (platform::AudioDevice* d = Device()) clip->data = d->CreateClip(std::move(pcm));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Generated(std::string name, platform::GeneratedSound sound) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (platform::AudioDevice* d = Device()) clip->data = d->CreateGeneratedClip(std::move(sound));
    return clip;
}

// Unlike the two makers above, this returns null when there is no device or the load yields
// nothing.
std::shared_ptr<AudioClip> AudioClip::FromFile(std::string name, const std::string& filePath) {
    platform::AudioDevice* d = Device();
    if (!d) return nullptr;
    auto data = d->LoadClip(filePath);
    if (!data) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->data = std::move(data);
    return clip;
}

void AudioSource::Play() {
    platform::AudioDevice* d = Device();
    if (!d) return;
    // A source holds one voice at a time, so playing again cuts off its earlier sound. The reset
    // to -1 comes before the clip test, so a missing clip does not leave a stopped voice's number
    // behind.
    if (voice_ >= 0) d->Stop(voice_);
    voice_ = -1;
    if (!clip || !clip->data) return;
    voice_ = d->Play(clip->data, loop, volume);
}

void AudioSource::SetVolume(float newVolume) {
    // Kept even while nothing plays, because the next Play passes it to the device.
    volume = newVolume;
    if (voice_ < 0) return;
    if (platform::AudioDevice* d = Device()) d->SetVoiceVolume(voice_, volume);
}

void AudioSource::Stop() {
    if (voice_ < 0) return;
    if (platform::AudioDevice* d = Device()) d->Stop(voice_);
    voice_ = -1;
}

bool AudioSource::IsPlaying() const {
    // voice_ keeps its number after a sound runs out by itself, so only the device can tell
    // whether it still plays.
    if (voice_ < 0) return false;
    platform::AudioDevice* d = Device();
    return d && d->IsPlaying(voice_);
}

double AudioSource::Time() const {
    if (voice_ < 0) return 0;
    platform::AudioDevice* d = Device();
    return d ? d->PlayedSeconds(voice_) : 0;
}

// Runs on every enable: since OnDisable drops the voice, switching the object back on starts the
// clip anew rather than resuming it.
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioListener::SetVolume(float volume) {
    HostImpl* h = CurrentImpl();
    if (!h) return;
    // Held within 0 to 1 (1.5 becomes 1) and stored in the host, so Volume() reads it back even
    // without a device.
    h->masterVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (h->services.audio) h->services.audio->SetMasterVolume(h->masterVolume);
}

float AudioListener::Volume() {
    HostImpl* h = CurrentImpl();
    return h ? h->masterVolume : 1.0f;
}

void AudioListener::SetPause(bool paused) {
    HostImpl* h = CurrentImpl();
    if (!h) return;
    // The flag is kept in the host, so Paused() answers without asking the device.
    h->audioPaused = paused;
    if (h->services.audio) h->services.audio->SetPaused(paused);
}

bool AudioListener::Paused() {
    HostImpl* h = CurrentImpl();
    return h && h->audioPaused;
}

}  // namespace engine
