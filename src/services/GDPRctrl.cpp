/*
 * Takes the player's consent answer, from the store or from a button, and leads on to the next
 * scene. Awake shows the panel only while no answer is stored, Start goes straight to the wait for
 * a player who answered before, and both buttons store the answer before telling the advert
 * service. All of these ways meet in StartWaiting, where waiting_ lets only one wait run. The
 * stored answer is also read here for the start-up code.
 */
#include "services/GDPRctrl.h"

#include <cstdio>

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "services/AdSubscriptions.h"
#include "services/SdkInitializer.h"
#include "services/ServiceKeys.h"

namespace game {

// Counts each lead byte and skips the rest of its sequence: "a" gives 1, the two-byte "é" also 1,
// and a four-byte emoji 2.
std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

namespace keys {

bool ConsentAnswered() {
    return engine::Store::GetInt(kGdprSet) == 1 || engine::Store::GetInt(kConsentDeclined) == 1;
}

// Both keys are needed because declining leaves the first one alone: agreed 1 with declined 1 is
// still not granted.
bool ConsentGranted() {
    return engine::Store::GetInt(kGdprSet) == 1 && engine::Store::GetInt(kConsentDeclined) != 1;
}

}  // namespace keys

void GDPRctrl::Awake() {
    if (GDPR_panel) engine::SetActive(*GDPR_panel, !keys::ConsentAnswered());
}

void GDPRctrl::Start() {
    if (keys::ConsentAnswered()) StartWaiting();
}

void GDPRctrl::AgreeToGDPR() {
    if (waiting_) return;  // the other answer was given already
    engine::Store::Update([](platform::KeyValueStore& store) {
        store.SetInt(keys::kGdprSet, 1);
        // An earlier decline has to be reset, since ConsentGranted stays false while it is 1.
        if (store.GetInt(keys::kConsentDeclined) != 0) store.SetInt(keys::kConsentDeclined, 0);
    });
    if (platform::Ads* ads = AdService()) ads->SetConsent(true);
    StartWaiting();
}

void GDPRctrl::DeclineConsent() {
    if (waiting_) return;
    engine::Store::SetInt(keys::kConsentDeclined, 1);  // "GDPRSET" stays as it is
    if (platform::Ads* ads = AdService()) ads->SetConsent(false);
    StartWaiting();
}

void GDPRctrl::OpenPrivacyPolicy() {
    // A link shorter than five units counts as not set, and the button then does nothing.
    if (Utf16Length(privacy_policy_link) < 5) return;
    if (!engine::Host::HasCurrent()) return;
    if (platform::UrlOpener* opener = engine::Host::Current().Services().urlOpener) opener->Open(privacy_policy_link);
}

void GDPRctrl::StartWaiting() {
    if (waiting_) return;  // a second press of agree changes nothing
    waiting_ = true;
    StartRoutine(waitTillSDKInit());
}

engine::Routine GDPRctrl::waitTillSDKInit() {
    const double began = engine::Time::RealTime();
    const double timeout = startupTimeoutSeconds;
    // With a limit of 10, a start-up done after 3 s ends the wait on the next check; one that
    // never finishes ends it on the first check at 10 s or later.
    co_await engine::wait_until(
        [began, timeout] { return SdkInitializer::sdkInitDone || engine::Time::RealTime() - began >= timeout; });
    if (!SdkInitializer::sdkInitDone) {
        char line[128];
        std::snprintf(line, sizeof line, "Advert start-up not done after %g s: going on without adverts", timeout);
        engine::Log::Write(line);
    }
    engine::SceneManager::LoadScene(nextScene_name);
}

}  // namespace game
