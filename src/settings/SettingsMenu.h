#pragma once
// The settings panel: the audio offset with a 1 ms nudge and the way to the
// calibration, the three volumes, the hit-error meter, the scroll speed, and
// the key bindings, two keys a lane and the quick retry's, each rebound by
// pressing the new key. Every change is
// written to the store at once, so it survives a restart.
#include <array>
#include <functional>

#include "data/PlayerSettings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class SettingsMenu : public engine::Component {
public:
    static constexpr int kVolumeStep = 10;

    engine::Ref<engine::UiText> offsetTxt, musicTxt, voicesTxt, effectsTxt, hitMeterTxt, scrollSpeedTxt, hintTxt;
    // The binding buttons' labels: slots 0-7 the lanes', 8 the quick retry's.
    std::array<engine::Ref<engine::UiText>, settings::kBindingSlots> keyTxt;
    std::function<void(bool shown)> hitMeterLook;       // the toggle's colour for its state

    void Start() override;
    void Update() override;

    // Bound to the panel's controls.
    void NudgeOffset(int ms);
    void ChangeVolume(settings::Volume which, int step);
    void ToggleHitMeter();
    void ChangeScrollSpeed(int tenths);  // by this many tenths, within 0.5x to 3x
    void ListenForKey(int slot);  // the next key pressed binds the slot (Escape: keep it)
    void OpenCalibration();
    void Back();  // to the title
    // While a key is being bound, and in the frame the binding took its
    // key: that key is the binding's, not the screen's.
    bool TakesKeys() const;

private:
    int listening_ = -1;
    long listenFrom_ = 0;  // the frame from which a key counts
    long listenedUntil_ = -1;  // the frame a binding took its key
    void Refresh();
};

}  // namespace game
