#pragma once
// What every way of running the game does once its host exists: register the
// shipped content, the game's scenes and the demo, set the content folders,
// and pick the first scene.
#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>
#include <string_view>

#include "app/Flags.h"
#include "backends/ads/LocalAds.h"
#include "backends/services/RatingDialog.h"
#include "data/Settings.h"
#include "library/SongLibrary.h"
#include "platform/LogSink.h"

namespace app {

// Developer log lines on standard error.
class StderrLog : public platform::LogSink {
public:
    void Write(std::string_view line) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

// Needs a current host. Registers the scenes with `settings`. Returns the
// scene to start in, or "" (with a line on standard error) when --scene names
// an unknown scene.
std::string SetUpGame(const Options& options, const data::Settings& settings = {});

// Where the player's own song folders are looked for: DIR/Songs of the
// content folder (--content), then <dataFolder>/Songs beside the progress
// store; what the scans read is kept in <dataFolder>/songfolders.cache.
// Folders named like a shipped song are that song's replacement files, not
// songs of their own.
void ConfigureSongFolders(const Options& options, const std::filesystem::path& dataFolder,
                          library::SongCatalogue::Mode mode, int foldersPerPoll = 0);

// Asks for the first scene. A run that starts elsewhere than the consent
// scene builds the advert start-up first (kept for the whole run), so
// adverts, rewards and attribution work in every scene a run starts in.
void StartIn(const std::string& scene, const data::Settings& settings);

// What the local house adverts promote: the shipped weeks and songs, with
// their pictures and their links ("arrowduel://week/N", "arrowduel://song/I").
std::vector<ads::HousePromo> HousePromos();
// Where PLAY NOW hands a promo's link (the game, by the address handler).
void ConnectPromoLinks(ads::LocalAds& local);
// The address handler's way back into the game for the game's own links.
bool FollowGameLink(const std::string& url);
ads::LocalAdsSettings LocalAdsSettingsOf(const data::Settings& settings);

// The rating dialog's rules from the settings.
services::RatingRules RatingRulesOf(const data::Settings& settings);

// The settings: the defaults, then settings.json of the data folder (each
// problem with it is one log line).
data::Settings LoadSettings(const std::filesystem::path& dataFolder, platform::LogSink* log);

// The more-games list: `flagUrl` when given (--more-games-url), else the
// settings' address, else the list shipped with the game's content; the
// pages a file list may link to are the shipped list's folder.
void FillMoreGames(data::MoreGamesSettings& moreGames, const std::string& flagUrl);

}  // namespace app
