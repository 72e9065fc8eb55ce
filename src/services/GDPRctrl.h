#pragma once
// The consent scene's controller: shows the privacy-consent panel until the
// player has answered it once, records the answer (AGREE: "GDPRSET" 1; NO
// THANKS: "@consent/declined" 1, the game then shows only its own house
// adverts, chosen with no data about the player), tells the advert service,
// and leads on to the next scene once the advert start-up is done (or has had
// its time: the game then goes on without adverts).
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace game {

class GDPRctrl : public engine::Component {
public:
    engine::Ref<engine::GameObject> GDPR_panel;
    std::string nextScene_name;
    std::string privacy_policy_link;
    // How long the wait for the start-up lasts, in real seconds.
    double startupTimeoutSeconds = 10;

    void Awake() override;
    void Start() override;

    void AgreeToGDPR();
    void DeclineConsent();
    void OpenPrivacyPolicy();

private:
    bool waiting_ = false;
    void StartWaiting();
    engine::Routine waitTillSDKInit();
};

// The length of a UTF-8 text in 16-bit text units.
std::size_t Utf16Length(const std::string& utf8);

}  // namespace game
