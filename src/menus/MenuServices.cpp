/*
 * Connects the menus to the advert, address and consent services. Requests are passed on to
 * whatever the platform offers, and a missing address opener or advert service is tolerated.
 */
#include "menus/MenuServices.h"

#include "data/StoreKeys.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "gameplay/DisplayText.h"
#include "services/Adverts.h"
#include "services/ServiceKeys.h"

namespace game::menus {


// The offerwall is preferred and the video is the fallback; only the offerwall is given the
// `reward` text. When neither is available, `done` is not called, and the false result is the
// caller's cue to tell the player.
bool ShowRewardOffer(std::function<void(bool)> done, const std::string& reward) {
    if (adverts::IsOfferwallAvailable()) return adverts::ShowOfferWall(std::move(done), reward);
    if (adverts::IsRewardedVideoAvailable()) return adverts::ShowRewardedVideo(std::move(done));
    return false;
}

std::string UnlocksText(const std::string& name) { return "UNLOCKS " + display::Upper(name); }

void ShowInterstitial() { adverts::ShowInterstitial(); }

bool OpenAddress(const std::string& url) {
    platform::UrlOpener* opener = engine::Host::HasCurrent() ? engine::Host::Current().Services().urlOpener : nullptr;
    if (!opener) {
        engine::Log::Write("No address handler on this platform: " + url);
        return false;
    }
    return opener->Open(url);
}

bool ConsentGiven() { return keys::ConsentGranted(); }

namespace {
void SetConsent(bool granted) {
    // Both flags change in one update, so the store does not hold a yes and a no together. The
    // running advert service is told afterwards.
    engine::Store::Update([granted](platform::KeyValueStore& store) {
        store.SetInt(data::keys::gdprSet.name, granted ? 1 : 0);
        store.SetInt(data::keys::consentDeclined.name, granted ? 0 : 1);
    });
    if (platform::Ads* ads = engine::Host::HasCurrent() ? engine::Host::Current().Services().ads : nullptr)
        ads->SetConsent(granted);
}
}  // namespace

void WithdrawConsent() { SetConsent(false); }

void GiveConsent() { SetConsent(true); }

}  // namespace game::menus
