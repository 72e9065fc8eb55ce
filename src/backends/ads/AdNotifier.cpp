/*
 * Keeps the subscriptions in one vector in the order they were made, and delivers a notice by
 * first copying the matching ids, then looking each up again just before its call, so a handler
 * may subscribe or unsubscribe during a delivery.
 */
#include "backends/ads/AdNotifier.h"

#include <algorithm>

namespace ads {

platform::SubscriptionId AdNotifier::Subscribe(platform::AdEvent event, platform::AdHandler handler) {
    // Ids count up from 1, and Unsubscribe does not give one back for reuse.
    platform::SubscriptionId id = next_++;
    subscriptions_.push_back({id, event, std::move(handler)});
    return id;
}

void AdNotifier::Unsubscribe(platform::SubscriptionId id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void AdNotifier::Dispatch(const platform::AdNotice& notice) {
    if (watcher_) {
        // The copy is what runs, so a watcher that calls Watch does not replace the function under
        // its own feet.
        platform::AdHandler watcher = watcher_;
        watcher(notice);
    }
    std::vector<platform::SubscriptionId> ids;
    for (const Subscription& s : subscriptions_)
        if (s.event == notice.event) ids.push_back(s.id);
    for (platform::SubscriptionId id : ids) {
        auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                               [id](const Subscription& s) { return s.id == id; });
        if (it == subscriptions_.end() || !it->handler) continue;
        platform::AdHandler handler = it->handler;  // it may withdraw itself while it runs
        handler(notice);
    }
}

int AdNotifier::SubscriberCount(platform::AdEvent event) const {
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(),
                                          [event](const Subscription& s) { return s.event == event; }));
}

}  // namespace ads
