/*
 * Decides from counters in the store whether to ask for a rating, builds the dialog and records
 * the answer. CountEvent raises the count that ShowIfConditionsMet tests together with the last
 * shown day; the buttons and the escape key set up by Build all end in Choose. The reference
 * dialog_ doubles as the flag for whether the dialog is open.
 */
#include "backends/services/RatingDialog.h"

#include <chrono>
#include <cmath>

#include "backends/services/OverlayUi.h"
#include "engine/UiKeys.h"
#include "engine/UiParts.h"
#include "engine/Object.h"
#include "engine/Store.h"

namespace services {
namespace {

using engine::Color;

// Keeps the part of the day as a fraction: 129600 s after the start of 1970 is day 1.5.
double Today() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() / 86400.0;
}

// Choose indexes this by the value of Choice, so the order must follow that enum.
constexpr const char* kChoiceNames[] = {"rate", "later", "never"};

}  // namespace

RatingDialog::RatingDialog(platform::UrlOpener* opener, RatingRules rules, Observer observer, DayClock clock)
    : opener_(opener), rules_(std::move(rules)), observer_(std::move(observer)), clock_(clock ? std::move(clock) : DayClock(Today)) {}

bool RatingDialog::Showing() const { return static_cast<bool>(dialog_); }

void RatingDialog::CountEvent() {
    const std::int32_t events = engine::Store::GetInt(kEventsKey);
    // Counting stops at 1000000, so the stored number cannot overflow.
    if (events < 1000000) engine::Store::SetInt(kEventsKey, events + 1);
}

bool RatingDialog::ShowIfConditionsMet(std::function<void()> closed) {
    if (Showing() || engine::Store::GetInt(kDoneKey) != 0) return false;
    if (engine::Store::GetInt(kEventsKey) < rules_.minEvents) return false;
    const double today = clock_();
    const std::int32_t last = engine::Store::GetInt(kLastShownDayKey);
    // The stored day has lost its fraction: shown at 20000.9 it is kept as 20000, so with 7 days
    // between, the dialog may return from 20007.0, 6.1 days later.
    if (last > 0 && today - last < rules_.minDaysBetween) return false;
    engine::Store::SetInt(kLastShownDayKey, static_cast<std::int32_t>(std::floor(today)));
    closed_ = std::move(closed);
    Build();
    if (observer_) observer_("shown", "");
    return true;
}

void RatingDialog::Choose(Choice choice) {
    if (!Showing()) return;
    if (choice == Choice::Rate) engine::Store::SetInt(kDoneKey, 1);
    if (choice == Choice::Never) engine::Store::SetInt(kDoneKey, 2);
    if (choice == Choice::Later) engine::Store::SetInt(kEventsKey, 0);  // counted anew
    // Closed before the observer, the opener and the callback run: for them Showing() is already
    // false, and a second Choose does nothing.
    engine::Destroy(*dialog_);
    dialog_ = {};
    if (observer_) observer_("choice", kChoiceNames[static_cast<int>(choice)]);
    if (choice == Choice::Rate && opener_) opener_->Open(rules_.storeListing);
    // Moved to a local first, so the callback may show the dialog again and fill closed_ without
    // replacing the function that is running.
    if (auto closed = std::move(closed_)) closed();
}

void RatingDialog::Build() {
    engine::GameObject& layer = overlay::Layer("RatingDialog", 900);
    dialog_ = layer;
    engine::ui::Curtain(layer, "Curtain", Color(8, 4, 20, 190));
    engine::GameObject& card = engine::ui::Panel(layer, "RatingPnl", {0.5f, 0.5f}, {460, 430}, Color::Hex(0x2b1d52));
    engine::ui::Label(card, "Title_txt", {0.5f, 0.86f}, {420, 50}, "ENJOYING ARROW DUEL?", 30, Color::Hex(0xffd23f), true);
    // The stars sit at x 0.26, 0.38, 0.5, 0.62 and 0.74, centred on the card.
    for (int i = 0; i < 5; ++i)
        engine::ui::Panel(card, "Star", {0.26f + 0.12f * i, 0.7f}, {34, 34}, Color::Hex(0xffd23f), false)
            .SetLocalRotationZ(45);
    engine::ui::Label(card, "Body_txt", {0.5f, 0.54f}, {400, 70},
                  "A rating in the store helps other players find the duel.", 20, Color::Hex(0xe6e0ff));
    auto& rate = engine::ui::Button(card, "RateBtn", {0.5f, 0.34f}, {300, 60}, "RATE NOW", "Rate",
                                    Color::Hex(0x31a354), [this] { Choose(Choice::Rate); });
    engine::ui::Button(card, "LaterBtn", {0.28f, 0.13f}, {180, 52}, "LATER", "RateLater", Color::Hex(0x6b5fa8),
                    [this] { Choose(Choice::Later); });
    engine::ui::Button(card, "NeverBtn", {0.72f, 0.13f}, {180, 52}, "NEVER", "RateNever", Color::Hex(0x55506b),
                    [this] { Choose(Choice::Never); });
    // The keyboard: the focus starts on RATE NOW, escape is "later".
    auto& keys = layer.Add<engine::UiKeys>();
    keys.first = rate;
    keys.onEscape = [this] { Choose(Choice::Later); };
}

}  // namespace services
