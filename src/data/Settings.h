#pragma once
// The game's configuration, defined once: service keys, placement names,
// addresses, the consent scene's successor, countdowns, pacing, time-outs and
// the banner's edge. Scene builders receive it; a settings.json in the data
// folder and a few command-line flags override it. (The player's own
// preferences, such as volumes or the audio offset, live in the store.)
//
// settings.json holds the groups and fields by these names, any subset:
//     {"ads": {"rewardedVideoSeconds": 10, "bannerPosition": "top"},
//      "consent": {"nextScene": "Main"}}
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/MoreGamesSettings.h"

namespace data {

struct Settings {
    struct Ads {
        std::string appKey = "arrowduel-house-ads";
        // Placement names passed to the advert service.
        std::string rewardedVideoPlacement = "DefaultRewardedVideo";
        std::string offerwallPlacement = "DefaultOfferWall";
        std::string interstitialPlacement = "DefaultInterstitial";
        std::string bannerPlacement = "DefaultBanner";
        std::string bannerPosition = "bottom";  // "top" or "bottom"
        // How long the consent scene waits for the advert start-up before it
        // leads on without adverts.
        double startupTimeoutSeconds = 10;
        // The local house adverts.
        double rewardedVideoSeconds = 15;        // the video's countdown
        double interstitialClosableAfterSeconds = 3;
        double interstitialMinIntervalSeconds = 90;  // of play between two interstitials
        double interstitialFirstAfterSeconds = 60;   // none before this much play
        double offerTaskSeconds = 4;                 // an offer's short task
    } ads;

    struct Consent {
        std::string nextScene = "Main";  // any scene but the consent scene; else "Main"
        // An address, or the path of a page shipped with the game's content.
        std::string privacyPolicyLink = "Docs/PrivacyPolicy.html";
    } consent;

    struct Attribution {
        std::string sdkKey = "arrowduel-attribution";
    } attribution;

    struct Push {
        std::string appId = "arrowduel-push";
    } push;

    struct Rating {
        int minEvents = 3;            // counted events before the prompt may show
        double minDaysBetween = 7;    // between two showings
        // The store listing: this address + "/store/apps/details?id=" + the package id.
        std::string storeAddress = "https://play.google.com";
    } rating;

    // The more-games panel: the list's address and the bounds of its transfers.
    MoreGamesSettings moreGames;

    struct App {
        std::string packageId = "com.arrowduel.game";
    } app;
};

// Applies the members of a settings.json text to `settings`. Unknown members
// and members of the wrong kind are skipped, each with a line in `problems`;
// false (settings unchanged) when the text is not a JSON object.
bool ReadSettings(std::string_view json, Settings& settings, std::vector<std::string>* problems = nullptr);

// The same from a file; an absent file is no problem and changes nothing.
bool ReadSettingsFile(const std::filesystem::path& file, Settings& settings,
                      std::vector<std::string>* problems = nullptr);

// The settings file of a data folder.
inline std::filesystem::path SettingsFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "settings.json";
}

// The store listing of the app (the rate controls open it).
std::string StoreListingAddress(const Settings& settings);

}  // namespace data
