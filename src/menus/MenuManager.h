#pragma once
// The title scene "Main" and the mode scene "GameModes": the pulsing logo and
// start button, the mode choice with its transition and background load, the
// coin shop (1000 coins for a rewarded video or an offerwall), the rate-us
// control, and on the title the privacy, settings, "how to play" and quit
// controls. The week selector and the free-play list carry one too, for
// their coin shop. Each scene wires only the controls it has.
#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class MenuNote;

inline constexpr const char* kCoinShopOffer = "Watch a short rewarded video ad and get 1000 coins to unlock features ?";
inline constexpr const char* kCoinShopRewarded = "congratulations you got 1000 coins!!";
inline constexpr int kCoinShopReward = 1000;

class MenuManager : public engine::Component {
public:
    // Scene settings, as the Parts name them.
    engine::Ref<engine::Animator> panel;           // the transition, enabled when a mode is chosen
    engine::Ref<engine::AudioSource> clickAudio;
    engine::Ref<engine::Animator> textStartAnimC;  // the title's start text
    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::GameObject> btnStart;
    engine::Ref<engine::GameObject> coinShop;
    engine::Ref<engine::GameObject> unlockBtn;     // the coin shop's watch-a-video button
    engine::Ref<engine::UiText> labelCoinShop;

    // Our own additions.
    std::string storeListing;  // the game's page in the app store (from the settings)
    engine::Ref<engine::UiText> coinShopBalance;  // "YOU HAVE 1200 COINS" (optional)
    engine::Ref<MenuNote> note;                   // "no video available"
    engine::Ref<engine::GameObject> privacyPanel;
    engine::Ref<engine::UiText> privacyStatus;
    engine::Ref<engine::GameObject> withdrawBtn;
    engine::Ref<engine::GameObject> giveConsentBtn;  // shown in its place while not given
    engine::Ref<engine::GameObject> howToPlayCard;  // shown on the first visit to the title
    engine::Ref<engine::GameObject> quitPanel;
    // Called after every change of the balance this component makes, so the
    // scene's buttons can be brought up to date.
    std::function<void()> onCoinsChanged;

    void Start() override;

    // Bound to controls.
    void StartGame();
    void StartStoryMode();
    void StartFreePlayMode();
    void CountAndShowInterstitial();
    void BackButton();
    void RateUsButton();
    void CoinShop();
    void BackBtnFromCoinShop();
    void GetRewardCoin();
    void rewardedCallbackCoinShop(bool val);

    void PrivacyButton();           // shows the consent state
    void WithdrawConsent();         // and withdraws it
    void GiveConsent();             // or gives it again
    void ClosePrivacyPanel();
    void SettingsButton();          // loads "Settings" where it exists
    void CloseHowToPlay();
    void ShowQuitPanel();           // escape on the title: asks first
    void CancelQuit();
    void QuitGame();

    // Whether a scene change has been started (later presses do nothing).
    bool Leaving() const { return leaving_; }

private:
    bool leaving_ = false;
    engine::Routine waitThenLoad();
    engine::Routine waitThenLoadStoryMode();
    engine::Routine waitThenLoadFreePlayMode();
    engine::Routine LoadInBackground(std::string scene);
    void StartMode(bool story);
    void ShowPrivacyState();
};

}  // namespace game
