/*
 * Puts together JSON event lines and holds the recorders that report the game's calls to its
 * outside services. A recorder builds an EventLine, stamped with the time at which it is created,
 * and hands it to EventOutput, which drops it once closed and otherwise prints it on a line of its
 * own. Where a line carries the service's answer, the call is forwarded first; advert, attribution
 * and rating calls without an answer are reported first and then forwarded. Recorders keep
 * references to the service they wrap and to the EventOutput, so both must outlive them.
 */
#include "app/ScriptEvents.h"

#include <cmath>
#include <vector>

namespace app {

// Works byte by byte. Quotes, backslashes and control characters are escaped, so a newline in a
// value can't split an event over two lines; bytes from 0x80 up go through unchanged, so UTF-8
// input stays UTF-8.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the c < 0x20 test
        // below, so each byte is made unsigned first.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

EventLine::EventLine(std::string_view event, long t) {
    // The closing brace is left off so that more members can follow; Finish adds it to a copy,
    // which leaves the line open for more.
    body_ = "{\"event\":" + JsonString(event) + ",\"t\":" + std::to_string(t);
}

EventLine& EventLine::Text(std::string_view key, std::string_view value) { return Raw(key, JsonString(value)); }
EventLine& EventLine::Int(std::string_view key, long long value) { return Raw(key, std::to_string(value)); }
EventLine& EventLine::Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
// Text, Int and Bool all end here. The leading comma is right even for the first added member,
// because the constructor has already written event and t. The JSON goes in as given, and a key
// added twice appears twice.
EventLine& EventLine::Raw(std::string_view key, std::string_view json) {
    body_ += "," + JsonString(key) + ":";
    body_ += json;
    return *this;
}

// The clock counts seconds: 1.2346 becomes 1235 ms. Without a clock each line is stamped 0.
long EventOutput::T() const { return std::lround((clock_ ? clock_() : 0.0) * 1000); }

void EventOutput::Write(const EventLine& line) {
    if (closed_) return;
    std::string text = line.Finish();
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    // Flushed per line, so a reader at the other end of a pipe gets each event as it happens.
    std::fflush(out_);
}

// ---- store -----------------------------------------------------------------------

void RecordingStore::SetInt(const std::string& key, std::int32_t value) {
    inner_.SetInt(key, value);
    out_.Write(out_.Line("store").Text("key", key).Int("value", value));
}

void RecordingStore::SetString(const std::string& key, const std::string& value) {
    inner_.SetString(key, value);
    out_.Write(out_.Line("store").Text("key", key).Text("value", value));
}

namespace {

struct Write {
    std::string key;
    bool isText;
    std::int32_t intValue;
    std::string textValue;
};

// The store an update's change writes through: it passes every call on and
// keeps the writes.
class CollectingStore : public platform::KeyValueStore {
public:
    CollectingStore(platform::KeyValueStore& keys, std::vector<Write>& writes) : keys_(keys), writes_(writes) {}
    std::int32_t GetInt(const std::string& key) override { return keys_.GetInt(key); }
    std::string GetString(const std::string& key) override { return keys_.GetString(key); }
    void SetInt(const std::string& key, std::int32_t value) override {
        keys_.SetInt(key, value);
        writes_.push_back({key, false, value, {}});
    }
    void SetString(const std::string& key, const std::string& value) override {
        keys_.SetString(key, value);
        writes_.push_back({key, true, 0, value});
    }
    std::int32_t AddInt(const std::string& key, std::int64_t delta) override {
        // The new balance is kept, not the delta: if the store answers 7 to a delta of -3, the
        // event says 7.
        const std::int32_t value = keys_.AddInt(key, delta);
        writes_.push_back({key, false, value, {}});
        return value;
    }
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override {
        // An update inside an update gets its own wrapper around the store it is handed but shares
        // the list, so its writes keep their place among the outer ones.
        return keys_.Update([&](KeyValueStore& inner) {
            CollectingStore nested(inner, writes_);
            change(nested);
        });
    }

private:
    platform::KeyValueStore& keys_;
    std::vector<Write>& writes_;
};

}  // namespace

// The change sees a CollectingStore around the store that the inner Update hands out, so its reads
// and writes go through that store while the writes are noted in call order. A key set twice gives
// two lines, and their times are taken after the inner Update has returned.
bool RecordingStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    std::vector<Write> writes;
    const bool saved = inner_.Update([&](KeyValueStore& keys) {
        CollectingStore collecting(keys, writes);
        change(collecting);
    });
    for (const Write& w : writes) {
        EventLine line = out_.Line("store");
        line.Text("key", w.key);
        if (w.isText) line.Text("value", w.textValue);
        else line.Int("value", w.intValue);
        out_.Write(line);
    }
    return saved;
}

std::int32_t RecordingStore::AddInt(const std::string& key, std::int64_t delta) {
    const std::int32_t value = inner_.AddInt(key, delta);
    out_.Write(out_.Line("store").Text("key", key).Int("value", value));
    return value;
}

// ---- adverts ---------------------------------------------------------------------

namespace {

std::string CreditJson(const platform::AdNotice& n) {
    std::string out = "{";
    for (const auto& [k, v] : n.credit) {
        if (out.size() > 1) out += ",";
        out += JsonString(k) + ":" + JsonString(v);
    }
    return out + "}";
}

}  // namespace

RecordingAds::RecordingAds(platform::Ads& inner, EventOutput& out) : inner_(inner), out_(out) {
    // The recorder takes the inner service's watcher in the constructor, so notifications are
    // reported from then on, with or without a watcher set through Watch. That one is kept in
    // watcher_ and called after the line is written, so lines it causes come later.
    inner_.Watch([this](const platform::AdNotice& n) {
        EventLine line = out_.Line("ad");
        line.Text("notification", platform::AdEventName(n.event));
        if (n.token) line.Int("token", static_cast<long long>(n.token));
        if (!n.placement.empty()) line.Text("placement", n.placement);
        if (!n.error.empty()) line.Text("error", n.error);
        if (n.event == platform::AdEvent::RewardedVideoAvailabilityChanged ||
            n.event == platform::AdEvent::OfferwallAvailable)
            line.Bool("available", n.available);
        if (!n.credit.empty()) line.Raw("credit", CreditJson(n));
        out_.Write(line);
        if (watcher_) watcher_(n);
    });
}

// The watcher holds this, so it has to be taken out before the recorder goes; a notification after
// that would reach a dead object.
RecordingAds::~RecordingAds() { inner_.Watch(nullptr); }

// args adds its members at once, before Call returns, which is why the callers' lambdas can
// capture locals by reference.
void RecordingAds::Call(std::string_view call, const std::function<void(EventLine&)>& args) {
    EventLine line = out_.Line("ad");
    line.Text("call", call);
    if (args) args(line);
    out_.Write(line);
}

void RecordingAds::Init(const std::string& appKey, const std::vector<platform::AdUnit>& adUnits) {
    std::string units = "[";
    for (auto u : adUnits) units += (units.size() > 1 ? "," : "") + JsonString(platform::AdUnitName(u));
    units += "]";
    Call("init", [&](EventLine& l) { l.Text("appKey", appKey).Raw("adUnits", units); });
    inner_.Init(appKey, adUnits);
}

bool RecordingAds::IsInitialized() {
    const bool done = inner_.IsInitialized();
    // Polled once per frame while the start-up runs: reported when the answer changes.
    if (initialized_ != static_cast<int>(done)) {
        // initialized_ starts at -1, which equals neither answer, so the first one is reported
        // too: false, false, true gives two lines.
        initialized_ = done;
        Call("isInitialized", [&](EventLine& l) { l.Bool("result", done); });
    }
    return done;
}

void RecordingAds::ValidateIntegration() {
    Call("validateIntegration");
    inner_.ValidateIntegration();
}

void RecordingAds::SetConsent(bool granted) {
    Call("setConsent", [&](EventLine& l) { l.Bool("granted", granted); });
    inner_.SetConsent(granted);
}

bool RecordingAds::IsRewardedVideoAvailable() {
    const bool r = inner_.IsRewardedVideoAvailable();
    Call("isRewardedVideoAvailable", [&](EventLine& l) { l.Bool("result", r); });
    return r;
}

platform::ShowToken RecordingAds::ShowRewardedVideo(const std::string& placement) {
    // The token is known only after the call, so any notification the service sends during it is
    // written before this line.
    const platform::ShowToken token = inner_.ShowRewardedVideo(placement);
    Call("showRewardedVideo", [&](EventLine& l) { l.Text("placement", placement).Int("token", static_cast<long long>(token)); });
    return token;
}

bool RecordingAds::IsOfferwallAvailable() {
    const bool r = inner_.IsOfferwallAvailable();
    Call("isOfferwallAvailable", [&](EventLine& l) { l.Bool("result", r); });
    return r;
}

platform::ShowToken RecordingAds::ShowOfferwall(const std::string& placement) {
    const platform::ShowToken token = inner_.ShowOfferwall(placement);
    Call("showOfferwall", [&](EventLine& l) { l.Text("placement", placement).Int("token", static_cast<long long>(token)); });
    return token;
}

void RecordingAds::SetOfferwallPlacement(const std::string& placement, const platform::OfferwallPlacement& settings) {
    Call("setOfferwallPlacement", [&](EventLine& l) {
        l.Text("placement", placement).Text("reward", settings.reward).Int("paidTasks", settings.paidTasks);
    });
    inner_.SetOfferwallPlacement(placement, settings);
}

void RecordingAds::LoadInterstitial() {
    Call("loadInterstitial");
    inner_.LoadInterstitial();
}

bool RecordingAds::IsInterstitialReady() {
    const bool r = inner_.IsInterstitialReady();
    Call("isInterstitialReady", [&](EventLine& l) { l.Bool("result", r); });
    return r;
}

void RecordingAds::ShowInterstitial(const std::string& placement) {
    Call("showInterstitial", [&](EventLine& l) { l.Text("placement", placement); });
    inner_.ShowInterstitial(placement);
}

void RecordingAds::LoadBanner(platform::BannerSize size, platform::BannerPosition position, const std::string& placement) {
    Call("loadBanner", [&](EventLine& l) {
        l.Text("size", "SMART").Text("position", platform::BannerPositionName(position)).Text("placement", placement);
    });
    inner_.LoadBanner(size, position, placement);
}

void RecordingAds::DisplayBanner() {
    Call("displayBanner");
    inner_.DisplayBanner();
}
void RecordingAds::HideBanner() {
    Call("hideBanner");
    inner_.HideBanner();
}
void RecordingAds::DestroyBanner() {
    Call("destroyBanner");
    inner_.DestroyBanner();
}

platform::SubscriptionId RecordingAds::Subscribe(platform::AdEvent event, platform::AdHandler handler) {
    const platform::SubscriptionId id = inner_.Subscribe(event, std::move(handler));
    Call("subscribe", [&](EventLine& l) { l.Text("notification", platform::AdEventName(event)).Int("id", static_cast<long long>(id)); });
    return id;
}

void RecordingAds::Unsubscribe(platform::SubscriptionId id) {
    Call("unsubscribe", [&](EventLine& l) { l.Int("id", static_cast<long long>(id)); });
    inner_.Unsubscribe(id);
}

// ---- attribution, rating, log -------------------------------------------------------

void RecordingAttribution::Connect(const std::string& sdkKey) {
    out_.Write(out_.Line("attribution").Text("call", "connect").Text("sdkKey", sdkKey));
    inner_.Connect(sdkKey);
}

void RecordingRating::CountEvent() {
    out_.Write(out_.Line("rating").Text("call", "count"));
    inner_.CountEvent();
}

bool RecordingRating::ShowIfConditionsMet(std::function<void()> closed) {
    // If the service runs closed before it returns, what closed reports comes ahead of this line.
    const bool shown = inner_.ShowIfConditionsMet(std::move(closed));
    out_.Write(out_.Line("rating").Text("call", "ask").Bool("shown", shown));
    return shown;
}

void LogEvents::Write(std::string_view line) { out_.Write(out_.Line("log").Text("line", line)); }

}  // namespace app
