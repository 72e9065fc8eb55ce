/*
 * Shows the stored player settings on the panel and writes changes back through the settings
 * functions. The handlers that change a value read the current one, store the new one and call
 * Refresh, which rereads the store, so the labels show what was kept rather than what was asked
 * for. Rebinding a key spans several frames: ListenForKey arms a slot, Update waits for a usable
 * key, and TakesKeys reports that the keyboard is spoken for meanwhile.
 */
#include "settings/SettingsMenu.h"

#include <string>

#include "data/SceneNames.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "gameplay/AudioCntrl.h"

namespace game {

namespace {

const char* const kLaneNames[4] = {"LEFT", "DOWN", "UP", "RIGHT"};

// A negative number brings its own minus sign, so just the plus is added: 5 gives "+5 ms", 0 gives
// "0 ms".
std::string Signed(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }

// Two slots share a lane name through the remainder: slots 1 and 5 both read "DOWN".
const char* SlotName(int slot) { return slot == settings::kRetrySlot ? "RETRY" : kLaneNames[slot % 4]; }

// "1.0x" for 10 tenths.
std::string SpeedText(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "x"; }

}  // namespace

void SettingsMenu::Start() { Refresh(); }

void SettingsMenu::Refresh() {
    if (offsetTxt) offsetTxt->text = Signed(settings::ReadOffsetMs());
    const std::pair<engine::Ref<engine::UiText>*, settings::Volume> volumes[] = {
        {&musicTxt, settings::Volume::Music}, {&voicesTxt, settings::Volume::Voices},
        {&effectsTxt, settings::Volume::Effects}};
    for (auto [txt, which] : volumes)
        if (*txt) (*txt)->text = std::to_string(settings::VolumePercent(which)) + " %";
    if (hitMeterTxt) hitMeterTxt->text = settings::HitMeterShown() ? "ON" : "OFF";
    if (hitMeterLook) hitMeterLook(settings::HitMeterShown());
    if (scrollSpeedTxt) scrollSpeedTxt->text = SpeedText(settings::ScrollSpeedTenths());
    for (int slot = 0; slot < settings::kBindingSlots; ++slot)
        if (keyTxt[slot])
            keyTxt[slot]->text = slot == listening_ ? "..." : std::string(engine::KeyName(settings::BoundKey(slot)));
    if (hintTxt)
        hintTxt->text = listening_ >= 0 ? std::string("PRESS A KEY FOR ") + SlotName(listening_) + " (ESC: KEEP)"
                                        : "CHOOSE A KEY TO CHANGE IT (TAP OR RETURN)";
}

void SettingsMenu::Update() {
    if (listening_ < 0 || engine::Time::FrameCount() < listenFrom_) return;
    auto key = engine::Input::AnyKeyDown();
    if (!key) return;
    if (*key != engine::Key::Escape) {
        // Returning here leaves listening_ set, so the slot goes on waiting for another key.
        if (!settings::Bindable(*key)) return;  // keys that run the game stay theirs
        settings::BindKey(listening_, *key);
    }
    listening_ = -1;
    // Marks this frame so that TakesKeys stays true until it ends, although listening_ is already
    // cleared; Escape is covered too.
    listenedUntil_ = engine::Time::FrameCount();
    Refresh();
}

bool SettingsMenu::TakesKeys() const { return listening_ >= 0 || engine::Time::FrameCount() == listenedUntil_; }

void SettingsMenu::NudgeOffset(int ms) {
    settings::WriteOffsetMs(settings::ReadOffsetMs() + ms);
    Refresh();
}

void SettingsMenu::ChangeVolume(settings::Volume which, int step) {
    settings::WriteVolume(which, settings::VolumePercent(which) + step);
    if (which == settings::Volume::Music) AudioCntrl::ApplyVolume();  // the menu music, if it plays here
    Refresh();
}

void SettingsMenu::ToggleHitMeter() {
    settings::SetHitMeterShown(!settings::HitMeterShown());
    Refresh();
}

void SettingsMenu::ChangeScrollSpeed(int tenths) {
    settings::WriteScrollSpeedTenths(settings::ScrollSpeedTenths() + tenths);
    Refresh();
}

void SettingsMenu::ListenForKey(int slot) {
    // A slot out of range cancels the listening instead of indexing past the bindings.
    listening_ = slot >= 0 && slot < settings::kBindingSlots ? slot : -1;
    listenFrom_ = engine::Time::FrameCount() + 1;  // not a key of the tap's own frame
    Refresh();
}

void SettingsMenu::OpenCalibration() { engine::SceneManager::LoadScene(kCalibrationSceneName); }

void SettingsMenu::Back() {
    if (engine::SceneManager::IsRegistered(kTitleSceneName)) engine::SceneManager::LoadScene(kTitleSceneName);
}

}  // namespace game
