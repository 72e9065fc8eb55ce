#include "engine/Object.h"
#include "gameplay/AudioCntrl.h"

#include "data/PlayerSettings.h"
#include "engine/Audio.h"

namespace game {

engine::Ref<AudioCntrl> AudioCntrl::instance;

void AudioCntrl::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    if (gameObject().Parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void AudioCntrl::SwitchOn() {
    ApplyVolume();
    if (AudioCntrl* music = instance.get(); music && !music->gameObject().ActiveSelf())
        music->gameObject().SetActive(true);
}

float AudioCntrl::Volume() { return kLevel * settings::ReadVolume(settings::Volume::Music); }

void AudioCntrl::ApplyVolume() {
    if (AudioCntrl* music = instance.get())
        if (auto* player = music->gameObject().Get<engine::AudioSource>()) player->SetVolume(Volume());
}

}  // namespace game
