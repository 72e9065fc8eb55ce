/*
 * Awake claims one shared reference for the first music object, and SwitchOn and ApplyVolume work
 * through it, doing nothing while it is empty.
 */
#include "engine/ObjectFwd.h"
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
    // Only a root object is marked to outlive its scene; a parented one is left to its parent.
    if (engine::Parent(gameObject()) == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void AudioCntrl::SwitchOn() {
    // Comes before activation, so a player that starts with its object already has the current
    // volume.
    ApplyVolume();
    if (AudioCntrl* music = instance.get(); music && !engine::ActiveSelf(music->gameObject()))
        engine::SetActive(music->gameObject(), true);
}

float AudioCntrl::Volume() { return kLevel * settings::ReadVolume(settings::Volume::Music); }

void AudioCntrl::ApplyVolume() {
    if (AudioCntrl* music = instance.get())
        if (auto* player = engine::Get<engine::AudioSource>(music->gameObject())) player->SetVolume(Volume());
}

}  // namespace game
