/*
 * Prepares a run from its options and settings: registers content and scenes, sets the search
 * folders, picks and loads the first scene, and translates the settings for adverts, rating and
 * the more-games list. SetUpGame must come before StartIn, which loads a scene by the name
 * SetUpGame returned. Parts that need shipped content are compiled in only with
 * ARROWDUEL_HAS_CONTENT; without it the promo list is empty and no shipped song ids are collected.
 */
#include "app/GameSetup.h"

#include <filesystem>
#include <vector>

#include "app/DemoScene.h"
#include "backends/web/Addresses.h"
#include "data/GameLinks.h"
#include "data/SceneNames.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "menus/LinkFollower.h"
#include "scenes/ConsentScene.h"
#include "scenes/Scenes.h"
#ifdef ARROWDUEL_HAS_CONTENT
#include "content/MenuContent.h"
#include "content/ShippedContent.h"
#endif

namespace app {

std::string SetUpGame(const Options& options, const data::Settings& settings) {
#ifdef ARROWDUEL_HAS_CONTENT
    content::RegisterShippedContent();
#endif
    library::RegisterLibraryResources();
    game::RegisterGameScenes(settings);
    // A scene already registered under this name is kept.
    if (!engine::SceneManager::IsRegistered(kDemoSceneName)) RegisterDemoScene();

    // The player's own folder is searched first, then whatever the shipped
    // content registered (or its folder).
    std::vector<std::filesystem::path> folders;
    if (!options.content.empty()) {
        std::error_code ec;
        // A missing folder is logged and does not stop the start.
        if (!std::filesystem::is_directory(options.content, ec))
            engine::Log::Write("Content folder " + options.content + " does not exist; using the shipped content only");
        folders.push_back(options.content);
    }
    const auto& registered = engine::Resources::SearchFolders();
    folders.insert(folders.end(), registered.begin(), registered.end());
#ifdef ARROWDUEL_HAS_CONTENT
    if (registered.empty()) folders.push_back(content::ShippedContentFolder());
#endif
    engine::Resources::SetSearchFolders(folders);

    // This has to follow the registrations above, because the choice depends on which scenes are
    // registered by now.
    std::string scene = ChooseStartScene(options.scene, [](std::string_view name) {
        return engine::SceneManager::IsRegistered(name);
    });
    if (scene.empty()) std::fprintf(stderr, "arrowduel: there is no scene called \"%s\"\n", options.scene.c_str());
    return scene;
}

void ConfigureSongFolders(const Options& options, const std::filesystem::path& dataFolder,
                          library::SongCatalogue::Mode mode, int foldersPerPoll) {
    namespace fs = std::filesystem;
    library::SongCatalogue::Config config;
    if (!options.content.empty()) config.roots.push_back(fs::path(options.content) / "Songs");
    // Without a data folder there is no second root, and the cache and chart paths keep their
    // defaults.
    if (!dataFolder.empty()) {
        config.roots.push_back(dataFolder / "Songs");
        config.cacheFile = dataFolder / "songfolders.cache";
        config.chartsData = dataFolder;
    }
#ifdef ARROWDUEL_HAS_CONTENT
    // The shipped songs: their chart folders and their descriptions.
    std::error_code ec;
    // "Songs" and "songs" are separate folders where file names are case-sensitive. An entry
    // "Songs/Abc" and a file "songs/Abc.json" both give the id "abc", held once if both exist. A
    // folder that cannot be opened sets `ec`, and its loop adds nothing.
    const fs::path shipped = content::ShippedContentFolder();
    for (fs::directory_iterator it(shipped / "Songs", ec), end; !ec && it != end; it.increment(ec))
        config.shippedIds.insert(library::Lower(it->path().filename().string()));
    ec.clear();
    for (fs::directory_iterator it(shipped / "songs", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") config.shippedIds.insert(library::Lower(it->path().stem().string()));
#endif
    config.mode = mode;
    config.foldersPerPoll = foldersPerPoll;
    library::SongCatalogue::Get().Configure(std::move(config));
}

void StartIn(const std::string& scene, const data::Settings& settings) {
    // The services are built into the scene that is active before the load, so this must come
    // before LoadScene. The consent and demo scenes start without them.
    if (scene != game::kConsentSceneName && scene != kDemoSceneName)
        game::BuildStartupServices(engine::SceneManager::GetActiveScene(), settings);
    engine::SceneManager::LoadScene(scene);
}

std::vector<ads::HousePromo> HousePromos() {
    std::vector<ads::HousePromo> promos;
#ifdef ARROWDUEL_HAS_CONTENT
    // Entry 0 is left out. The name and song list share an index, so the two arrays must stay in
    // step.
    for (std::size_t week = 1; week < content::kWeekNames.size(); ++week) {
        std::string songs = content::kWeekSongLists[week];
        // The lists hold a backslash and an 'n' as two characters, not a line break. Each pair
        // becomes ", ", which contains no such pair, so the search ends.
        for (std::size_t at; (at = songs.find("\\n")) != std::string::npos;) songs.replace(at, 2, ", ");
        promos.push_back({content::kWeekNames[week], "Story week " + std::to_string(week) + ": " + songs,
                          "Pictures/Weeks/Week" + std::to_string(week), data::WeekLink(static_cast<int>(week))});
    }
    // Pictures count from 1 but links from 0: the first song has picture 1 and link index 0.
    for (std::size_t i = 0; i < content::kFreePlaySongNames.size(); ++i)
        promos.push_back({content::kFreePlaySongNames[i], "A free-play song: unlock it and duel!",
                          "Pictures/Freeplay/" + std::to_string(i + 1), data::SongLink(static_cast<int>(i))});
#endif
    return promos;
}

void ConnectPromoLinks(ads::LocalAds& local) { local.SetLinkOpener(game::links::OpenPromo); }

bool FollowGameLink(const std::string& url) { return game::links::Follow(url); }

// Fields not copied here keep the defaults of LocalAdsSettings.
ads::LocalAdsSettings LocalAdsSettingsOf(const data::Settings& settings) {
    ads::LocalAdsSettings local;
    local.rewardedVideoSeconds = settings.ads.rewardedVideoSeconds;
    local.interstitialClosableAfterSeconds = settings.ads.interstitialClosableAfterSeconds;
    local.interstitialMinIntervalSeconds = settings.ads.interstitialMinIntervalSeconds;
    local.interstitialFirstAfterSeconds = settings.ads.interstitialFirstAfterSeconds;
    local.offerTaskSeconds = settings.ads.offerTaskSeconds;
    return local;
}

services::RatingRules RatingRulesOf(const data::Settings& settings) {
    services::RatingRules rules;
    rules.minEvents = settings.rating.minEvents;
    rules.minDaysBetween = settings.rating.minDaysBetween;
    rules.storeListing = data::StoreListingAddress(settings);
    return rules;
}

void FillMoreGames(data::MoreGamesSettings& moreGames, const std::string& flagUrl) {
    // The flag replaces the settings' address before the empty check below, so the shipped list is
    // used only when neither gave one. The shipped pages' address is set in either case.
    if (!flagUrl.empty()) moreGames.serverUrl = flagUrl;
#ifdef ARROWDUEL_HAS_CONTENT
    const std::filesystem::path list = content::ShippedContentFolder() / data::kShippedMoreGamesList;
    if (moreGames.serverUrl.empty()) moreGames.serverUrl = web::FileAddress(list);
    moreGames.shippedPagesUrl = web::FileAddress(list.parent_path()) + "/";
#endif
}

data::Settings LoadSettings(const std::filesystem::path& dataFolder, platform::LogSink* log) {
    data::Settings settings;
    std::vector<std::string> problems;
    // Problems do not stop the load: the settings are returned as far as they were read, and a
    // null `log` drops the messages.
    data::ReadSettingsFile(data::SettingsFile(dataFolder), settings, &problems);
    for (const std::string& p : problems)
        if (log) log->Write(p);
    return settings;
}

}  // namespace app
