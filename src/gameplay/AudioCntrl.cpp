#include "gameplay/AudioCntrl.h"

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
    if (AudioCntrl* music = instance.get(); music && !music->gameObject().ActiveSelf())
        music->gameObject().SetActive(true);
}

}  // namespace game
