#pragma once
// The advert mediation service as the game reaches it. A rewarded show
// reports back once through its callback: true when the video was watched to
// the reward, false when the show failed.
#include <functional>
#include <string>

namespace platform {

class Ads {
public:
    virtual ~Ads() = default;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> done) = 0;
    // Called by the host once per frame, so scripted or local services can
    // deliver their results on the game's thread.
    virtual void Tick(double realTime) { (void)realTime; }
};

}  // namespace platform
