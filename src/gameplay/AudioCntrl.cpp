#include "gameplay/AudioCntrl.h"

namespace game {

void AudioCntrl::Awake() {
    if (gameObject().Parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game
