#pragma once
// What the four advert managers (interstitial, rewarded video, offerwall,
// banner) share: the class-wide `Instance` (the first live one; a second
// removes its own object), the wait for the advert start-up, and the table
// of notifications the manager subscribes once the start-up is done.
//
// The table lists every notification of the manager's advert kind, in the
// order they are subscribed; an entry without a handler is subscribed and
// does nothing. Once the whole table is subscribed the manager's
// OnSubscribed runs. The subscriptions are withdrawn when the manager goes.
#include <span>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/Ads.h"
#include "services/AdSubscriptions.h"
#include "services/SdkInitializer.h"

namespace game {

template <class Manager>
class AdManager : public engine::Component {
public:
    static engine::Ref<Manager> Instance;

    // One notification of the table, and the manager's handler for it (none:
    // subscribed all the same, and does nothing).
    struct Subscription {
        platform::AdEvent event;
        void (Manager::*handler)(const platform::AdNotice&) = nullptr;
    };
    // When the instance begins its wait for the start-up: as it is enabled,
    // or at its first frame.
    enum class WaitFrom { Enable, Start };

    void Awake() override { TakeInstance(Instance, self()); }
    void OnEnable() override {
        if (waitFrom_ == WaitFrom::Enable) BeginWait();
    }
    void Start() override {
        if (waitFrom_ == WaitFrom::Start) BeginWait();
    }
    void OnDestroy() override { subscriptions_.Withdraw(); }

protected:
    AdManager(WaitFrom waitFrom, std::span<const Subscription> table) : waitFrom_(waitFrom), table_(table) {}

    // Whether the whole table has been subscribed.
    bool Subscribed() const { return subscribed_; }
    // Runs once the whole table has been subscribed.
    virtual void OnSubscribed() {}

private:
    WaitFrom waitFrom_;
    std::span<const Subscription> table_;
    AdSubscriptions subscriptions_;
    bool subscribed_ = false;

    Manager& self() { return static_cast<Manager&>(*this); }

    void BeginWait() {
        if (Instance.get() == &self()) StartRoutine(WaitThenSubscribe());
    }

    engine::Routine WaitThenSubscribe() {
        co_await engine::wait_until([] { return SdkInitializer::sdkInitDone; });
        for (const Subscription& s : table_) {
            if (s.handler)
                subscriptions_.Add(s.event, &self(), s.handler);
            else
                subscriptions_.Add(s.event, [](const platform::AdNotice&) {});
        }
        subscribed_ = true;
        OnSubscribed();
    }
};

template <class Manager>
engine::Ref<Manager> AdManager<Manager>::Instance;

}  // namespace game
