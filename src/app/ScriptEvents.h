#pragma once
// What a scripted play-through reports: one JSON object per line on
// standard output, each with "t", the virtual ms since the first frame.
// The recorders sit between the game and its outside services and report
// every call (and every advert notification) before passing it on.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Ads.h"
#include "platform/Attribution.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"
#include "platform/RatingPrompt.h"

namespace app {

// A JSON text of a string: quoted, with the characters JSON needs escaped.
std::string JsonString(std::string_view text);

// One event line being put together: {"event":...,"t":...,...}.
class EventLine {
public:
    EventLine(std::string_view event, long t);
    EventLine& Text(std::string_view key, std::string_view value);
    EventLine& Int(std::string_view key, long long value);
    EventLine& Bool(std::string_view key, bool value);
    // A member whose value is already JSON.
    EventLine& Raw(std::string_view key, std::string_view json);
    std::string Finish() const { return body_ + "}"; }

private:
    std::string body_;
};

// Where the lines go, with the clock that stamps them.
class EventOutput {
public:
    EventOutput(std::FILE* out, std::function<double()> clock) : out_(out), clock_(std::move(clock)) {}
    long T() const;  // ms since the first frame
    EventLine Line(std::string_view event) const { return EventLine(event, T()); }
    void Write(const EventLine& line);
    // Nothing more is written (the script has ended; the game is being taken down).
    void Close() { closed_ = true; }

private:
    bool closed_ = false;
    std::FILE* out_;
    std::function<double()> clock_;
};

class RecordingStore : public platform::KeyValueStore {
public:
    RecordingStore(platform::KeyValueStore& inner, EventOutput& out) : inner_(inner), out_(out) {}
    std::int32_t GetInt(const std::string& key) override { return inner_.GetInt(key); }
    std::string GetString(const std::string& key) override { return inner_.GetString(key); }
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    // The writes of an update are reported together when it has run (one
    // event per write, at its commit).
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override;
    // Passed on as an amount (reported with the balance it gives), so that a
    // change the store keeps for later still adds to what another copy saved.
    std::int32_t AddInt(const std::string& key, std::int64_t delta) override;

private:
    platform::KeyValueStore& inner_;
    EventOutput& out_;
};

class RecordingAds : public platform::Ads {
public:
    RecordingAds(platform::Ads& inner, EventOutput& out);
    ~RecordingAds() override;
    void Init(const std::string& appKey, const std::vector<platform::AdUnit>& adUnits) override;
    bool IsInitialized() override;
    void ValidateIntegration() override;
    void SetConsent(bool granted) override;
    bool IsRewardedVideoAvailable() override;
    platform::ShowToken ShowRewardedVideo(const std::string& placement) override;
    bool IsOfferwallAvailable() override;
    platform::ShowToken ShowOfferwall(const std::string& placement) override;
    void SetOfferwallPlacement(const std::string& placement, const platform::OfferwallPlacement& settings) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(platform::BannerSize size, platform::BannerPosition position, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    platform::SubscriptionId Subscribe(platform::AdEvent event, platform::AdHandler handler) override;
    void Unsubscribe(platform::SubscriptionId id) override;
    void Watch(platform::AdHandler watcher) override { watcher_ = std::move(watcher); }
    void Tick(double realTime) override { inner_.Tick(realTime); }
    bool AdvertOnScreen() override { return inner_.AdvertOnScreen(); }

private:
    void Call(std::string_view call, const std::function<void(EventLine&)>& args = {});
    platform::Ads& inner_;
    EventOutput& out_;
    platform::AdHandler watcher_;
    int initialized_ = -1;  // the last answer to IsInitialized that was reported
};

class RecordingAttribution : public platform::Attribution {
public:
    RecordingAttribution(platform::Attribution& inner, EventOutput& out) : inner_(inner), out_(out) {}
    void Connect(const std::string& sdkKey) override;

private:
    platform::Attribution& inner_;
    EventOutput& out_;
};

class RecordingRating : public platform::RatingPrompt {
public:
    RecordingRating(platform::RatingPrompt& inner, EventOutput& out) : inner_(inner), out_(out) {}
    void CountEvent() override;
    bool ShowIfConditionsMet(std::function<void()> closed) override;

private:
    platform::RatingPrompt& inner_;
    EventOutput& out_;
};

// Developer log lines as {"event":"log","line":...}.
class LogEvents : public platform::LogSink {
public:
    explicit LogEvents(EventOutput& out) : out_(out) {}
    void Write(std::string_view line) override;

private:
    EventOutput& out_;
};

}  // namespace app
