/*
 * Rewarded videos are passed to their manager when one is live and a video is ready; the other
 * calls do nothing or answer no.
 */
#include "screens/Interruptions.h"

#include "engine/Host.h"
#include "services/RewardedVideoAdManager.h"

namespace game::interruptions {

void ShowInterstitial() {}

// On false, `done` is neither called nor kept, so the caller must carry on itself.
bool ShowRewardedVideo(std::function<void(bool)> done) {
    auto* manager = RewardedVideoAdManager::Instance.get();
    if (!manager || !engine::Host::HasCurrent()) return false;
    platform::Ads* ads = engine::Host::Current().Services().ads;
    if (!ads || !ads->IsRewardedVideoAvailable()) return false;
    manager->ShowRewardedVideoAd(std::move(done));
    return true;
}

bool AdvertOnScreen() { return false; }

bool AskForRating() { return false; }

}  // namespace game::interruptions
