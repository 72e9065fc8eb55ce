/*
 * Shows promos as interstitials, rewarded videos, offerwalls and a banner, built from the engine's
 * own UI. A show call checks that the advert may open, records its placement, token and start
 * time, builds a layer and queues notices. Tick then drives everything: it moves the clock,
 * updates the open advert and delivers the queue, so subscribers are called from Tick and not from
 * inside a show call. The showing_ state admits one full-screen advert at a time, while the banner
 * has its own layer and flags and can stay up beside it.
 */
#include "backends/ads/LocalAds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backends/services/OverlayUi.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "engine/UiKeys.h"
#include "engine/UiParts.h"

namespace ads {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace overlay = services::overlay;

constexpr int kLayerOrder = 1000;
constexpr int kBannerOrder = 800;
const Color kInk = Color::Hex(0x1b1035);
const Color kCard = Color::Hex(0x2b1d52);
const Color kGold = Color::Hex(0xffd23f);
const Color kSoft = Color::Hex(0xe6e0ff);
const Color kGreen = Color::Hex(0x31a354);
const Color kGrey = Color::Hex(0x55506b);

// Rounds up, so a countdown reads 1 until the time is really gone: 2.3 gives "3". The small
// subtraction keeps float noise from adding a second: 3.0000005 gives "3", not "4".
std::string Seconds(double s) {
    char buf[16];
    // Held to a day before the conversion: a float beyond an int's range
    // cannot be converted.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(std::clamp(s, 0.0, 86400.0) - 1e-6)));
    return buf;
}

// A picture of a promoted week or song; a plain tile when it cannot be found.
GameObject& Picture(GameObject& parent, const std::string& name, const std::string& path, Vec2 anchor, Vec2 size) {
    // The tile comes first and the sprite is laid on it if it loads, so the caller gets an object
    // of the asked size either way.
    GameObject& o = engine::ui::Panel(parent, name, anchor, size, Color::Hex(0x6b5fa8), false);
    if (auto sprite = engine::Resources::Load<engine::Sprite>(path)) {
        auto* image = o.Get<engine::UiImage>();
        image->sprite = sprite;
        image->color = Color(255, 255, 255);
    }
    return o;
}

// Makes a centred bar fill from its left end: the width shrinks and the centre moves left by half
// of what is missing. With full 440 and fraction 0.25 the width is 110 and the centre -165, so the
// left end stays at -220. Fractions outside 0 to 1 are clamped, so a late frame cannot overfill
// the bar.
void SetWidth(engine::UiRect* bar, float full, double fraction) {
    if (!bar) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    bar->sizeDelta.x = static_cast<float>(full * fraction);
    bar->anchoredPosition.x = static_cast<float>(-full * (1 - fraction) / 2);
}

}  // namespace

LocalAds::LocalAds(std::vector<HousePromo> promos, LocalAdsSettings settings, std::function<void(bool)> duck)
    : promos_(std::move(promos)), settings_(settings), duck_(std::move(duck)) {
    // NextPromo takes a remainder by the list's size, so the list must hold at least one promo.
    if (promos_.empty()) promos_.push_back({"ARROW DUEL", "Four lanes, one duel: play it again!", ""});
}

LocalAds::~LocalAds() = default;

// Goes round the list in order. One counter serves every kind of advert, so an offerwall with
// three rows moves it on by three.
const HousePromo& LocalAds::NextPromo() { return promos_[nextPromo_++ % promos_.size()]; }

// Fills in the event and token; callers add an error, placement or credit where the event carries
// one.
platform::AdNotice LocalAds::Notice(platform::AdEvent event, platform::ShowToken token) const {
    platform::AdNotice n;
    n.event = event;
    n.token = token;
    return n;
}

// Queued notices wait for Tick and go out in the order they were posted, so the order of Post
// calls is the order subscribers see.
void LocalAds::Post(platform::AdNotice notice) { pending_.push_back(std::move(notice)); }

void LocalAds::Init(const std::string&, const std::vector<platform::AdUnit>&) { initialized_ = true; }

// The banner does not count here: only a full-screen advert sets showing_.
bool LocalAds::IsRewardedVideoAvailable() { return initialized_ && showing_ == Showing::None; }
bool LocalAds::IsOfferwallAvailable() { return initialized_ && showing_ == Showing::None; }

// Both waits are measured in playSeconds_, which stands still while a full-screen advert is up. A
// negative lastInterstitialAt_ means none has been closed yet, so only the first wait applies.
// With a minimum interval of 120, one closed at play second 300 allows the next at 420.
bool LocalAds::IsInterstitialReady() {
    if (!initialized_ || !interstitialLoaded_ || showing_ != Showing::None) return false;
    if (playSeconds_ < settings_.interstitialFirstAfterSeconds) return false;
    return lastInterstitialAt_ < 0 || playSeconds_ - lastInterstitialAt_ >= settings_.interstitialMinIntervalSeconds;
}

void LocalAds::LoadInterstitial() {
    if (!initialized_) {
        platform::AdNotice failed = Notice(platform::AdEvent::InterstitialAdLoadFailed);
        failed.error = "the service is not started";
        Post(failed);
        return;
    }
    // Loading succeeds at once, but the ready notice speaks of loading only: the waits in
    // IsInterstitialReady still decide whether it can be shown.
    interstitialLoaded_ = true;
    Post(Notice(platform::AdEvent::InterstitialAdReady));
}

// Common start of the three full-screen adverts. The duck_(true) here is matched by duck_(false)
// in Close, or in UpdateShowing when the layer has vanished.
GameObject& LocalAds::OpenLayer(const char* name) {
    GameObject& layer = overlay::Layer(name, kLayerOrder);
    engine::DontDestroyOnLoad(layer);  // a scene change behind the advert leaves it up
    engine::ui::Curtain(layer, "Curtain", Color(6, 3, 16, 215));
    layer_ = layer;
    if (duck_) duck_(true);
    return layer;
}

void LocalAds::AddKeys(GameObject& layer) {
    // The game gets no key while an advert is up: the advert takes them. The
    // focus starts on the close control once it can be pressed.
    auto& keys = layer.Add<engine::UiKeys>();
    keys.advertKeys = true;
    // close_ must already be this advert's button, which is why the Build methods call AddKeys
    // last.
    keys.first = close_;
    keys.onEscape = [this] {
        // Escape obeys the same lock as the button, so it cannot skip an interstitial's countdown.
        if (close_ && close_->interactable) Close();
    };
}

// ---- Interstitial ------------------------------------------------------------------------------

void LocalAds::ShowInterstitial(const std::string& placement) {
    // The caller gets no return value, so a refusal is reported by notice, with the state left
    // untouched.
    if (!IsInterstitialReady()) {
        platform::AdNotice failed = Notice(platform::AdEvent::InterstitialAdShowFailed);
        failed.error = "no interstitial ready";
        Post(failed);
        return;
    }
    // A load is good for one showing; the next needs another LoadInterstitial.
    interstitialLoaded_ = false;
    placement_ = placement;
    showing_ = Showing::Interstitial;
    token_ = nextToken_++;
    // now_ is the time of the latest Tick, the same clock UpdateShowing measures from.
    shownAt_ = now_;
    BuildInterstitial();
    Post(Notice(platform::AdEvent::InterstitialAdOpened, token_));
    Post(Notice(platform::AdEvent::InterstitialAdShowSucceeded, token_));
}

void LocalAds::BuildInterstitial() {
    const HousePromo& promo = NextPromo();
    GameObject& layer = OpenLayer("HouseInterstitial");
    GameObject& card = engine::ui::Panel(layer, "AdCardPnl", {0.5f, 0.5f}, {480, 760}, kCard);
    engine::ui::Label(card, "Sponsor_txt", {0.5f, 0.905f}, {440, 30}, "ADVERT  -  FROM THE MAKERS OF ARROW DUEL", 16, kSoft);
    Picture(card, "Picture", promo.picture, {0.5f, 0.65f}, {420, 330});
    engine::ui::Label(card, "Title_txt", {0.5f, 0.37f}, {440, 56}, promo.title, 38, kGold, true);
    engine::ui::Label(card, "Line_txt", {0.5f, 0.28f}, {420, 84}, promo.line, 20, kSoft);  // room for two lines
    // Copied because the button's callback runs long after this method has returned.
    const std::string target = promo.target;
    engine::ui::Button(card, "PlayNowBtn", {0.5f, 0.13f}, {300, 66}, "PLAY NOW", "OpenPromo", kGreen, [this, target] {
        // The click is posted before Close so that it reaches subscribers ahead of the closed
        // notice. The link is opened last, when showing_ is back to None and duck_(false) has been
        // called.
        Post(Notice(platform::AdEvent::InterstitialAdClicked, token_));
        Close();
        if (!target.empty() && openLink_) openLink_(target);
    });
    // UpdateShowing locks this button until interstitialClosableAfterSeconds have passed.
    close_ = engine::ui::Button(card, "CloseAd", {0.91f, 0.965f}, {64, 44}, "X", "CloseAd", kGrey, [this] { Close(); });
    countdown_ = engine::ui::Label(card, "Countdown_txt", {0.62f, 0.965f}, {160, 30}, "", 16, kSoft);
    AddKeys(layer);
}

// ---- Rewarded video ----------------------------------------------------------------------------

platform::ShowToken LocalAds::ShowRewardedVideo(const std::string& placement) {
    // A refusal returns 0 and queues a failure notice. An advert already on screen is given as the
    // reason before a service that is not started.
    if (!IsRewardedVideoAvailable()) {
        platform::AdNotice failed = Notice(platform::AdEvent::RewardedVideoAdShowFailed);
        failed.error = showing_ != Showing::None ? "another advert is on screen" : "the service is not started";
        Post(failed);
        return 0;
    }
    placement_ = placement;
    showing_ = Showing::Video;
    token_ = nextToken_++;
    shownAt_ = now_;
    // Cleared for each showing, since UpdateShowing pays only while it is false.
    rewarded_ = false;
    BuildVideo();
    Post(Notice(platform::AdEvent::RewardedVideoAdOpened, token_));
    Post(Notice(platform::AdEvent::RewardedVideoAdStarted, token_));
    return token_;
}

// The "video" is a still picture that UpdateShowing sways and pulses. piece_, countdown_ and
// progress_ are kept here for it to change each frame.
void LocalAds::BuildVideo() {
    const HousePromo& promo = NextPromo();
    GameObject& layer = OpenLayer("HouseVideo");
    GameObject& stage = engine::ui::Panel(layer, "VideoPnl", {0.5f, 0.5f}, {540, 960}, kInk);
    engine::ui::Panel(stage, "Glow", {0.5f, 0.63f}, {460, 400}, Color::Hex(0x3a2a78), false);
    piece_ = Picture(stage, "Picture", promo.picture, {0.5f, 0.62f}, {400, 300});
    engine::ui::Label(stage, "Title_txt", {0.5f, 0.38f}, {500, 60}, promo.title, 42, kGold, true);
    engine::ui::Label(stage, "Line_txt", {0.5f, 0.3f}, {460, 88}, promo.line, 21, kSoft);  // room for two lines
    countdown_ = engine::ui::Label(stage, "Countdown_txt", {0.5f, 0.17f}, {480, 40}, "", 26, Color(255, 255, 255), true);
    engine::ui::Panel(stage, "ProgressBack", {0.5f, 0.12f}, {440, 14}, Color::Hex(0x3d3558), false);
    // Starts at zero width; SetWidth stretches it to the 440 of the track behind it.
    GameObject& bar = engine::ui::Panel(stage, "Progress", {0.5f, 0.12f}, {0, 14}, kGold, false);
    progress_ = bar.Get<engine::UiRect>();
    engine::ui::Label(stage, "Hint_txt", {0.5f, 0.06f}, {480, 30}, "Watch to the end to earn the reward", 18, kSoft);
    // Unlike the interstitial's, this button is not locked by UpdateShowing. Closing before the
    // end earns nothing, because the reward is posted only by an update that finds the full length
    // elapsed.
    close_ = engine::ui::Button(stage, "CloseAd", {0.9f, 0.96f}, {90, 46}, "CLOSE", "CloseAd", kGrey, [this] { Close(); });
    AddKeys(layer);
}

// ---- Offerwall ---------------------------------------------------------------------------------

platform::ShowToken LocalAds::ShowOfferwall(const std::string& placement) {
    if (!IsOfferwallAvailable()) {
        platform::AdNotice failed = Notice(platform::AdEvent::OfferwallShowFailed);
        failed.error = showing_ != Showing::None ? "another advert is on screen" : "the service is not started";
        Post(failed);
        return 0;
    }
    placement_ = placement;
    showing_ = Showing::Offerwall;
    token_ = nextToken_++;
    shownAt_ = now_;
    BuildOfferwall();
    Post(Notice(platform::AdEvent::OfferwallOpened, token_));
    return token_;
}

// The placement's own reward text wins; without one the text comes from the settings, so 50
// credits an offer reads "+50 CREDITS".
std::string LocalAds::OfferReward() const {
    return wallTerms_.reward.empty() ? "+" + std::to_string(settings_.creditsPerOffer) + " CREDITS" : wallTerms_.reward;
}

void LocalAds::BuildOfferwall() {
    // The terms must be settled before the rows are built, since OfferReward reads them for each
    // button. A placement with no entry gets default terms.
    const auto terms = placements_.find(placement_);
    wallTerms_ = terms != placements_.end() ? terms->second : platform::OfferwallPlacement{};
    // Counts the tasks paid on this wall only, whereas totalCredits_ carries on from one wall to
    // the next.
    paidTasks_ = 0;
    GameObject& layer = OpenLayer("HouseOfferwall");
    GameObject& wall = engine::ui::Panel(layer, "OfferwallPnl", {0.5f, 0.5f}, {500, 860}, kCard);
    engine::ui::Label(wall, "Title_txt", {0.5f, 0.94f}, {440, 56}, "OFFERS", 40, kGold, true);
    wallLine_ = engine::ui::Label(wall, "Line_txt", {0.5f, 0.875f}, {440, 50},
                                  wallTerms_.paidTasks == 1 ? "Finish one short task for your reward"
                                                            : "Finish a short task to earn credits",
                                  20, kSoft);
    offers_.clear();
    // A setting of zero or less still gives one row.
    const int count = std::max(1, settings_.offerCount);
    for (int i = 0; i < count; ++i) {
        const HousePromo& promo = NextPromo();
        // Rows step down by a fifth of the panel: 0.72, 0.52, 0.32. On a height of 860 that is 172
        // a step, leaving 22 between rows 150 high.
        const float y = 0.72f - 0.2f * static_cast<float>(i);
        const std::string name = "Offer" + std::to_string(i + 1);
        GameObject& row = engine::ui::Panel(wall, name + "Row", {0.5f, y}, {460, 150}, Color::Hex(0x3d2d6e), false);
        Picture(row, "Picture", promo.picture, {0.17f, 0.5f}, {130, 110});
        Offer offer;
        offer.row = row;
        offer.label = engine::ui::Label(row, "Task_txt", {0.62f, 0.68f}, {300, 56},
                                    promo.title + "\nListen for " + Seconds(settings_.offerTaskSeconds) + " s",
                                    19, kSoft);
        // The callback holds the row's index and not a pointer: `offer` is a local copied into
        // offers_, whose elements may move as the vector grows.
        auto& pay = engine::ui::Button(row, name, {0.62f, 0.3f}, {280, 46}, OfferReward(), name, kGreen,
                                       [this, i] { StartOffer(i); });
        // A long name ("UNLOCKS ROOFTOP RHYTHM") in a smaller hand.
        if (auto* text = pay.gameObject().Find("Text"))
            if (auto* t = text->Get<engine::UiText>(); t && OfferReward().size() > 16) t->fontSize *= 0.85f;
        GameObject& bar = engine::ui::Panel(row, "Progress", {0.62f, 0.08f}, {0, 8}, kGold, false);
        offer.bar = bar.Get<engine::UiRect>();
        offers_.push_back(offer);
    }
    close_ = engine::ui::Button(wall, "CloseAd", {0.88f, 0.06f}, {100, 48}, "CLOSE", "CloseAd", kGrey, [this] { Close(); });
    AddKeys(layer);
}

void LocalAds::StartOffer(int index) {
    // The index is checked because Close empties offers_, so a press after that finds no row.
    if (showing_ != Showing::Offerwall || index < 0 || index >= static_cast<int>(offers_.size())) return;
    Offer& offer = offers_[static_cast<size_t>(index)];
    // A negative startedAt means not started. A second press therefore does not restart a task,
    // and a finished one cannot be run again.
    if (offer.done || offer.startedAt >= 0) return;
    // Only the start is noted; UpdateShowing works out the progress, so several tasks can run side
    // by side.
    offer.startedAt = now_;
}

// ---- Banner ------------------------------------------------------------------------------------

void LocalAds::LoadBanner(platform::BannerSize, platform::BannerPosition position, const std::string&) {
    if (!initialized_) {
        platform::AdNotice failed = Notice(platform::AdEvent::BannerAdLoadFailed);
        failed.error = "the service is not started";
        Post(failed);
        return;
    }
    // The banner needs both bannerLoaded_ and bannerShown_, and whichever of LoadBanner and
    // DisplayBanner comes second builds it, so they may be called in either order.
    bannerLoaded_ = true;
    bannerTop_ = position == platform::BannerPosition::Top;
    Post(Notice(platform::AdEvent::BannerAdLoaded));
    if (bannerShown_) BuildBanner();
}

void LocalAds::DisplayBanner() {
    bannerShown_ = true;
    if (bannerLoaded_ && !banner_) BuildBanner();
}

// bannerLoaded_ is kept, so DisplayBanner can bring a banner back without a new load; after
// DestroyBanner a load is needed first.
void LocalAds::HideBanner() {
    bannerShown_ = false;
    if (GameObject* b = banner_.get()) engine::Destroy(*b);
    banner_ = {};
}

void LocalAds::DestroyBanner() {
    HideBanner();
    bannerLoaded_ = false;
}

void LocalAds::BuildBanner() {
    // One strip at a time: a further load while a banner is up changes nothing on screen.
    if (banner_) return;
    const HousePromo& promo = NextPromo();
    GameObject& layer = overlay::Layer("HouseBanner", kBannerOrder);
    engine::DontDestroyOnLoad(layer);
    // Held apart from layer_, so closing a full-screen advert does not take the banner down.
    banner_ = layer;
    // On the screen's edge whatever the screen's shape (on 9:16, centred
    // 43 from it).
    GameObject& strip = engine::ui::Panel(layer, "BannerAd", {0.5f, bannerTop_ ? 1.0f : 0.0f}, {540, 86}, kInk);
    // The pivot lies on the same edge as the anchor, which keeps the whole strip inside the screen
    // at top or bottom.
    strip.Get<engine::UiRect>()->pivot = {0.5f, bannerTop_ ? 1.0f : 0.0f};
    engine::ui::Panel(strip, "Edge", {0.5f, bannerTop_ ? 0.02f : 0.98f}, {540, 4}, kGold, false);
    Picture(strip, "Picture", promo.picture, {0.1f, 0.5f}, {90, 68});
    engine::ui::Label(strip, "Title_txt", {0.52f, 0.66f}, {330, 34}, promo.title, 24, kGold, true);
    engine::ui::Label(strip, "Line_txt", {0.52f, 0.28f}, {330, 30}, "New in Arrow Duel - play it now", 16, kSoft);
    auto& tap = strip.Add<engine::UiButton>();
    tap.operation = "BannerAd";
    // A tap only posts the notice; the banner stays up and opens no link.
    tap.onClick.push_back([this] { Post(Notice(platform::AdEvent::BannerAdClicked)); });
}

// ---- Every frame -------------------------------------------------------------------------------

void LocalAds::Close() {
    // Makes a second close harmless: no notice is repeated and duck_(false) is not called again.
    if (showing_ == Showing::None) return;
    using E = platform::AdEvent;
    switch (showing_) {
        case Showing::Interstitial:
            Post(Notice(E::InterstitialAdClosed, token_));
            // playSeconds_ has stood still since the advert opened, so the interval to the next
            // one runs from the return to play.
            lastInterstitialAt_ = playSeconds_;
            break;
        case Showing::Video: Post(Notice(E::RewardedVideoAdClosed, token_)); break;
        case Showing::Offerwall: Post(Notice(E::OfferwallClosed, token_)); break;
        case Showing::None: break;
    }
    // showing_ and layer_ are cleared together. Were showing_ left set, the next UpdateShowing
    // would take the missing layer for one removed from outside.
    showing_ = Showing::None;
    if (GameObject* layer = layer_.get()) engine::Destroy(*layer);
    layer_ = {};
    offers_.clear();
    if (duck_) duck_(false);
}

void LocalAds::UpdateShowing() {
    if (showing_ != Showing::None && !layer_) {
        // Its layer was taken down from outside (the host ended): nothing is on screen.
        showing_ = Showing::None;
        // Undoes the duck_(true) of OpenLayer, since Close does not run on this path.
        if (duck_) duck_(false);
        return;
    }
    const double elapsed = now_ - shownAt_;
    switch (showing_) {
        case Showing::Interstitial: {
            // With 5 seconds to wait and 3.2 elapsed, 1.8 are left: the text reads "Close in 2"
            // and the button stays locked. At zero the text goes and the button opens in the same
            // frame.
            const double left = settings_.interstitialClosableAfterSeconds - elapsed;
            if (close_) close_->interactable = left <= 0;
            if (countdown_) countdown_->text = left > 0 ? "Close in " + Seconds(left) : "";
            break;
        }
        case Showing::Video: {
            // The floor keeps a zero or negative setting from dividing by zero below.
            const double length = std::max(0.1, settings_.rewardedVideoSeconds);
            if (GameObject* piece = piece_.get()) {
                // The size swings by 5 percent either way; the slower sway below has a different
                // rate, so the two do not move in step.
                const float pulse = 1.0f + 0.05f * std::sin(static_cast<float>(elapsed) * 3.0f);
                piece->SetLocalScale({pulse, pulse, 1});
                piece->SetLocalRotationZ(3.0f * std::sin(static_cast<float>(elapsed) * 1.3f));
            }
            SetWidth(progress_.get(), 440, elapsed / length);
            // rewarded_ makes this happen once a showing. The tiny allowance lets a frame that
            // lands on the end, less a rounding error, count as the end.
            if (!rewarded_ && elapsed >= length - 1e-9) {
                rewarded_ = true;
                Post(Notice(platform::AdEvent::RewardedVideoAdEnded, token_));
                platform::AdNotice reward = Notice(platform::AdEvent::RewardedVideoAdRewarded, token_);
                // The reward notice names the placement, so the listener can tell what was being
                // earned.
                reward.placement = placement_;
                Post(reward);
            }
            // Set after the reward check, so the frame that earns the reward already says so.
            if (countdown_)
                countdown_->text = rewarded_ ? "Reward earned! Close to go on" : "Reward in " + Seconds(length - elapsed) + " s";
            break;
        }
        case Showing::Offerwall: {
            const double task = std::max(0.1, settings_.offerTaskSeconds);
            // A paidTasks of zero or less means no limit, so the wall then pays for every task.
            auto allPaid = [this] { return wallTerms_.paidTasks > 0 && paidTasks_ >= wallTerms_.paidTasks; };
            for (Offer& offer : offers_) {
                // allPaid is asked afresh for each offer because paidTasks_ can rise inside this
                // loop. If one task pays and two finish in the same frame, the first is credited
                // and the second is passed over.
                if (offer.done || offer.startedAt < 0 || allPaid()) continue;
                const double fraction = (now_ - offer.startedAt) / task;
                SetWidth(offer.bar.get(), 300, fraction);
                if (fraction < 1) continue;
                // Marked done before paying, so later frames skip the offer and it is credited
                // once.
                offer.done = true;
                totalCredits_ += settings_.creditsPerOffer;
                ++paidTasks_;
                if (offer.label) offer.label->text = "Done: " + OfferReward();
                platform::AdNotice credit = Notice(platform::AdEvent::OfferwallAdCredited, token_);
                // Amounts travel as text: at 50 an offer, a second task since the start sends "50"
                // and a total of "100".
                credit.credit["credits"] = std::to_string(settings_.creditsPerOffer);
                credit.credit["totalCredits"] = std::to_string(totalCredits_);
                Post(credit);
            }
            // The tasks that pay are done: the others would pay nothing, so they go.
            if (allPaid()) {
                // Setting done on each leftover also makes this pass do its work once, though
                // allPaid stays true until the wall closes.
                for (Offer& offer : offers_) {
                    if (offer.done) continue;
                    offer.done = true;  // one under way stops: it would pay nothing
                    if (GameObject* row = offer.row.get(); row && row->ActiveSelf()) row->SetActive(false);
                }
                if (wallLine_) wallLine_->text = "Reward earned! Close to go on";
            }
            break;
        }
        case Showing::None: break;
    }
}

void LocalAds::Tick(double realTime) {
    // A negative now_ marks the time before the first Tick, which adds nothing: a first call at
    // 50.0 counts 0, and one at 50.5 then counts 0.5. A clock that steps back also counts as 0.
    const double dt = now_ < 0 ? 0 : std::max(0.0, realTime - now_);
    now_ = realTime;
    // Added before UpdateShowing, so the state in force since the last Tick decides whether the
    // time was play.
    if (showing_ == Showing::None) playSeconds_ += dt;
    UpdateShowing();
    // The queue is taken out whole before delivery, because a handler may show or close an advert
    // and so call Post. Such notices wait for the next Tick instead of changing the list being
    // walked.
    std::vector<platform::AdNotice> due = std::move(pending_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    pending_.clear();
    for (const auto& n : due) notifier_.Dispatch(n);
}

// Opens an advert without the usual start: it marks the service as initialized and gives the clock
// a value if no Tick has run.
void LocalAds::Preview(platform::AdUnit unit) {
    initialized_ = true;
    if (now_ < 0) now_ = 0;
    switch (unit) {
        case platform::AdUnit::RewardedVideo: ShowRewardedVideo("Preview"); break;
        case platform::AdUnit::Offerwall: ShowOfferwall("Preview"); break;
        case platform::AdUnit::Banner:
            LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom, "Preview");
            DisplayBanner();
            break;
        case platform::AdUnit::Interstitial:
            // Built directly, not through ShowInterstitial, so neither a load nor the play-time
            // waits are needed, and no opened notice is queued. An advert already up is left
            // alone.
            if (showing_ != Showing::None) break;
            showing_ = Showing::Interstitial;
            token_ = nextToken_++;
            shownAt_ = now_;
            BuildInterstitial();
            break;
    }
}

}  // namespace ads
