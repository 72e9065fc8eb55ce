#pragma once
// The subscriptions of an advert service: who listens to which notification,
// and the delivery of a notification to them on the game's thread. Every
// advert service backend keeps one.
#include <cstdint>
#include <vector>

#include "platform/Ads.h"

namespace ads {

class AdNotifier {
public:
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler);
    void Unsubscribe(platform::SubscriptionId id);
    void Watch(platform::AdHandler watcher) { watcher_ = std::move(watcher); }

    // The watcher, then every subscriber of the notice's event in the order
    // they subscribed. A subscription withdrawn meanwhile is skipped; one made
    // meanwhile waits for the next notice.
    void Dispatch(const platform::AdNotice& notice);

    int SubscriberCount(platform::AdEvent event) const;
    int SubscriberCount() const { return static_cast<int>(subscriptions_.size()); }

private:
    struct Subscription {
        platform::SubscriptionId id;
        platform::AdEvent event;
        platform::AdHandler handler;
    };
    std::vector<Subscription> subscriptions_;
    platform::SubscriptionId next_ = 1;
    platform::AdHandler watcher_;
};

// Nothing is ever available: the start-up finishes at once, shows and loads
// do nothing, and no notification is ever delivered.
class NoAds : public platform::Ads {
public:
    void Init(const std::string&, const std::vector<platform::AdUnit>&) override {}
    bool IsInitialized() override { return true; }
    void ValidateIntegration() override {}
    void SetConsent(bool) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    platform::ShowToken ShowRewardedVideo(const std::string&) override { return 0; }
    bool IsOfferwallAvailable() override { return false; }
    platform::ShowToken ShowOfferwall(const std::string&) override { return 0; }
    void LoadInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadBanner(platform::BannerSize, platform::BannerPosition, const std::string&) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler) override {
        return notifier_.Subscribe(event, std::move(handler));
    }
    void Unsubscribe(platform::SubscriptionId id) override { notifier_.Unsubscribe(id); }
    void Watch(platform::AdHandler watcher) override { notifier_.Watch(std::move(watcher)); }

private:
    AdNotifier notifier_;
};

}  // namespace ads
