#pragma once
// The advert formats as every caller reaches them, in any scene: through the
// scene's live manager when there is one, and never a crash without one. A
// missing manager, a start-up not yet done or a service with nothing to show
// all mean "not available": nothing is shown and no callback runs.
#include <functional>

namespace game::adverts {

bool IsRewardedVideoAvailable();
bool IsOfferwallAvailable();
// True when a show started (the callback then runs once, later).
bool ShowRewardedVideo(std::function<void(bool)> callBack);
bool ShowOfferWall(std::function<void(bool)> callBack);
// Shows an interstitial if one is ready and asks for the next; callers go on at once.
void ShowInterstitial();

}  // namespace game::adverts
