#pragma once
// The rating prompt as an in-game dialog: "rate", "later" or "never". It
// counts the game's events and shows itself when its own conditions hold: at
// least `minEvents` counted events since it last closed with "later", not
// again within `minDaysBetween` days, and never after "rate" or "never". Its
// state lives in the store under the reserved prefix "@rating/". "Rate"
// opens the app's store listing.
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "platform/RatingPrompt.h"
#include "platform/UrlOpener.h"

namespace engine {
class GameObject;
}

namespace services {

struct RatingRules {
    int minEvents = 3;
    double minDaysBetween = 7;
    std::string storeListing;  // the address "rate" opens
};

class RatingDialog : public platform::RatingPrompt {
public:
    enum class Choice { Rate, Later, Never };
    // Told when the dialog is shown ("shown", "") and of the player's choice ("choice", "rate"...).
    using Observer = std::function<void(const std::string& what, const std::string& choice)>;
    using DayClock = std::function<double()>;  // days since 1970

    static constexpr const char* kEventsKey = "@rating/events";
    static constexpr const char* kLastShownDayKey = "@rating/lastShownDay";
    static constexpr const char* kDoneKey = "@rating/done";  // 1: rated, 2: never

    RatingDialog(platform::UrlOpener* opener, RatingRules rules, Observer observer = {}, DayClock clock = {});

    void CountEvent() override;
    bool ShowIfConditionsMet(std::function<void()> closed = {}) override;
    void Choose(Choice choice);
    bool Showing() const;

private:
    void Build();
    platform::UrlOpener* opener_;
    RatingRules rules_;
    Observer observer_;
    DayClock clock_;
    engine::Ref<engine::GameObject> dialog_;
    std::function<void()> closed_;
};

}  // namespace services
