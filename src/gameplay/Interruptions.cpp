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

bool AskForRating() {
    if (!engine::Host::HasCurrent()) return false;
    platform::RatingPrompt* rating = engine::Host::Current().Services().rating;
    if (!rating) return false;
    rating->CountEvent();
    return rating->ShowIfConditionsMet();
}

}  // namespace game::interruptions
