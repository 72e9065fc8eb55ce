/*
 * Runs the handlers of the menu scenes' controls: scene changes, the coin shop, the consent panel,
 * the how-to-play card and the quit prompt. StartGame and StartMode share the flag `leaving_`, set
 * by the first press so that later ones start no second load; BackButton obeys it too. Both play
 * their effects at once and leave the load to a routine that waits first. Coins and consent are
 * written through the `menus` functions, and the labels are then refreshed from what those return
 * or have stored.
 */
#include "menus/MenuManager.h"

#include "data/SceneNames.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Tween.h"
#include "gameplay/AudioCntrl.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "menus/MenuServices.h"

namespace game {

namespace {
// Lets the handlers run in a scene that leaves a control unwired: an empty reference is skipped.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) engine::SetActive(*o, active);
}
}  // namespace

void MenuManager::Start() {
    engine::AudioListener::SetVolume(1);
    AudioCntrl::SwitchOn();
    if (logo && btnStart) {
        // Each half second carries the scale to 1.06 times its starting value or back again, so
        // one full pulse lasts a second and repeats without end.
        for (engine::GameObject* o : {logo.get(), btnStart.get()})
            engine::Tweens::Scale(*o, engine::LocalScale(*o) * 1.06f, 0.5f)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Anything but 1 in the store shows the card, so it returns on later visits until
    // CloseHowToPlay writes the 1.
    if (howToPlayCard && engine::Store::GetInt(menus::kHowToPlaySeen) != 1) engine::SetActive(*howToPlayCard, true);
}

void MenuManager::StartGame() {
    if (leaving_) return;
    leaving_ = true;
    if (textStartAnimC) textStartAnimC->Play("mainmenutextclick");
    if (clickAudio) clickAudio->Play();
    StartRoutine(waitThenLoad());
}

engine::Routine MenuManager::waitThenLoad() {
    co_await engine::wait_seconds(1);
    engine::SceneManager::LoadScene(kModesSceneName);
}

void MenuManager::StartStoryMode() { StartMode(true); }
void MenuManager::StartFreePlayMode() { StartMode(false); }

void MenuManager::StartMode(bool story) {
    if (leaving_) return;
    // Set before the interstitial and the routine, so a second press during the wait neither asks
    // for another advert nor starts another load.
    leaving_ = true;
    CountAndShowInterstitial();
    if (clickAudio) clickAudio->Play();
    if (panel) {
        engine::SetActive(panel->gameObject(), true);
        panel->SetEnabled(true);
    }
    StartRoutine(story ? waitThenLoadStoryMode() : waitThenLoadFreePlayMode());
}

// Neither of these is a coroutine itself; each hands back the routine made by LoadInBackground,
// which takes the name by value and so keeps its own copy across the waits.
engine::Routine MenuManager::waitThenLoadStoryMode() { return LoadInBackground(kStorySceneName); }
engine::Routine MenuManager::waitThenLoadFreePlayMode() { return LoadInBackground(kFreePlaySceneName); }

// 0.7 s of game time, then the load in the background with activation held
// back until it reports 0.9. A scene that is not registered logs one line
// and loads nothing.
engine::Routine MenuManager::LoadInBackground(std::string scene) {
    co_await engine::wait_seconds(0.7);
    if (!engine::SceneManager::IsRegistered(scene)) {
        engine::Log::Write("Scene \"" + scene + "\" is not registered; nothing loaded");
        // StartMode set the flag and raised the transition panel, so both are undone here;
        // otherwise the mode buttons would stay dead behind the panel.
        leaving_ = false;  // the menu stays usable
        if (panel) engine::SetActive(panel->gameObject(), false);
        co_return;
    }
    auto op = engine::SceneManager::LoadSceneAsync(scene);
    op->allowSceneActivation = false;
    while (!op->isDone) {
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await engine::next_frame();
    }
}

void MenuManager::CountAndShowInterstitial() { menus::ShowInterstitial(); }

void MenuManager::BackButton() {
    if (leaving_) return;
    engine::SceneManager::LoadScene(kTitleSceneName);
}

void MenuManager::RateUsButton() { menus::OpenAddress(storeListing); }

// ---- Coin shop ------------------------------------------------------------------

void MenuManager::CoinShop() {
    if (coinShopBalance) coinShopBalance->text = std::to_string(menus::Balance());
    SetActive(coinShop, true);
}

void MenuManager::BackBtnFromCoinShop() {
    if (labelCoinShop) labelCoinShop->text = kCoinShopOffer;
    SetActive(unlockBtn, true);
    SetActive(coinShop, false);
}

void MenuManager::GetRewardCoin() {
    // The result can arrive after the scene has changed, so the callback holds a reference it can
    // test instead of a bare `this`.
    engine::Ref<MenuManager> self(this);
    bool shown = menus::ShowRewardOffer([self](bool val) {
        if (MenuManager* m = self.get()) m->rewardedCallbackCoinShop(val);
        else if (val) menus::AddCoins(kCoinShopReward);  // watched to the end: paid even if the menu is gone
    }, "+" + std::to_string(kCoinShopReward) + " COINS");
    if (!shown && note) note->Show(kNoVideoNote);
}

void MenuManager::rewardedCallbackCoinShop(bool val) {
    // An offer that was not completed changes neither the balance nor the shop.
    if (!val) return;
    std::int32_t balance = menus::AddCoins(kCoinShopReward);
    if (labelCoinShop) labelCoinShop->text = kCoinShopRewarded;
    // The watch button stays hidden beside the congratulation until BackBtnFromCoinShop restores
    // it together with the offer text, ready for the next opening.
    SetActive(unlockBtn, false);
    if (coinShopBalance) coinShopBalance->text = std::to_string(balance);
    if (onCoinsChanged) onCoinsChanged();
}

// ---- Title extras -------------------------------------------------------------------

void MenuManager::PrivacyButton() {
    ShowPrivacyState();
    SetActive(privacyPanel, true);
}

void MenuManager::ShowPrivacyState() {
    // The answer is read once and drives the text and both buttons, so just one of withdraw and
    // give is active. The consent handlers call this after writing, which keeps an open panel in
    // step with the store.
    bool given = menus::ConsentGiven();
    if (privacyStatus)
        privacyStatus->text = given ? "You agreed to personalised adverts.\nYou can withdraw your consent at any time."
                                    : "No consent: the game shows only its own adverts, chosen with no data about you.";
    SetActive(withdrawBtn, given);
    SetActive(giveConsentBtn, !given);
}

void MenuManager::WithdrawConsent() {
    menus::WithdrawConsent();
    ShowPrivacyState();
}

void MenuManager::GiveConsent() {
    menus::GiveConsent();
    ShowPrivacyState();
}

void MenuManager::ClosePrivacyPanel() { SetActive(privacyPanel, false); }

void MenuManager::SettingsButton() {
    if (!engine::SceneManager::IsRegistered(kSettingsSceneName)) {
        engine::Log::Write("Settings: the scene \"Settings\" is not part of this build yet");
        return;
    }
    engine::SceneManager::LoadScene(kSettingsSceneName);
}

void MenuManager::CloseHowToPlay() {
    engine::Store::SetInt(menus::kHowToPlaySeen, 1);
    SetActive(howToPlayCard, false);
}

void MenuManager::ShowQuitPanel() { SetActive(quitPanel, true); }
void MenuManager::CancelQuit() { SetActive(quitPanel, false); }
void MenuManager::QuitGame() { engine::Application::Quit(); }

}  // namespace game
