#pragma once
// The advert formats as every caller reaches them, in any scene: through the
// scene's live manager when there is one, and never a crash without one. A
// missing manager, a start-up not yet done or a service with nothing to show
// all mean "not available": nothing is shown and no callback runs.
#include <functional>
#include <string>

namespace game::adverts {

bool IsRewardedVideoAvailable();
bool IsOfferwallAvailable();
// True when a show started (the callback then runs once, later).
bool ShowRewardedVideo(std::function<void(bool)> callBack);
// `reward`: what the caller pays for the wall's task, shown on its offers.
bool ShowOfferWall(std::function<void(bool)> callBack, const std::string& reward = "");
// Shows an interstitial if one is ready and asks for the next; callers go on at once.
void ShowInterstitial();

}  // namespace game::adverts
