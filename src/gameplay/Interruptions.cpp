/*
 * Forwards advert and rating requests from gameplay to the services. The functions here that use
 * the host check for a current one first, then for the service itself, and answer false or do
 * nothing when either is absent.
 */
#include "gameplay/Interruptions.h"

#include "engine/Host.h"
#include "services/Adverts.h"

namespace game::interruptions {

void ShowInterstitial() { adverts::ShowInterstitial(); }

bool ShowRewardedVideo(std::function<void(bool)> done) { return adverts::ShowRewardedVideo(std::move(done)); }

bool AdvertOnScreen() {
    if (!engine::Host::HasCurrent()) return false;
    platform::Ads* ads = engine::Host::Current().Services().ads;
    return ads && ads->AdvertOnScreen();
}

namespace {
// Null without a host or a rating service, so both callers test the result.
platform::RatingPrompt* Rating() {
    return engine::Host::HasCurrent() ? engine::Host::Current().Services().rating : nullptr;
}
}  // namespace

void CountWinForRating() {
    if (platform::RatingPrompt* rating = Rating()) rating->CountEvent();
}

bool AskForRating() {
    platform::RatingPrompt* rating = Rating();
    return rating && rating->ShowIfConditionsMet();
}

}  // namespace game::interruptions
