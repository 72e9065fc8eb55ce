#pragma once
// The object that plays the menu music. The first one keeps its object
// across scene changes and is the only one: a later copy (every visit to a
// menu scene builds one) removes its own object. The game scene silences it
// by deactivating its object; the menus switch it on again when they start.
// It plays at the player's music volume (of a level the menus keep below the
// songs'), and follows a change of it at once.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class AudioCntrl : public engine::Component {
public:
    static engine::Ref<AudioCntrl> instance;

    void Awake() override;

    // Activates the kept music object if it was silenced (its player starts again).
    static void SwitchOn();

    // The menu music's volume: kLevel at the player's full music volume.
    static constexpr float kLevel = 0.6f;
    static float Volume();
    // Sets the kept music's player to Volume() (after the setting changed).
    static void ApplyVolume();
};

}  // namespace game
