// The more-games list shipped with the game, read through the curl service
// from its file address, fills the panel offline.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "MoreGamesRig.h"
#include "backends/web/Addresses.h"
#include "backends/web/CurlWeb.h"

namespace {

using game::Demo;

// Only the two addresses are set, so the shipped list and its icons must fit within the default
// limits. The folder comes from the build through ARROWDUEL_CONTENT_DIR, and no server is
// involved.
TEST(ShippedMoreGames, TheShippedListFillsThePanelWithOurGamesAndOpensTheirShippedPages) {
    const std::filesystem::path folder = std::filesystem::path(ARROWDUEL_CONTENT_DIR) / "MoreGames";
    data::MoreGamesSettings settings;
    settings.serverUrl = web::FileAddress(folder / "games.json");
    // The closing slash matters: page addresses are made by appending a link directly to this
    // text, here and in the checks below.
    settings.shippedPagesUrl = web::FileAddress(folder) + "/";
    headless::HeadlessRenderer pictures;
    web::CurlWeb curl(&pictures);
    testing_moregames::MoreGamesRig rig(curl, settings);
    rig.Open();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!rig.Settled() && std::chrono::steady_clock::now() < until) {
        rig.run->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Fatal on purpose, since allGames is dereferenced next and is set only once a list has been
    // read.
    ASSERT_EQ(rig.demo()->state(), Demo::State::Shown);
    const auto& games = *rig.demo()->allGames;
    ASSERT_GE(games.size(), 3u);
    for (const auto& g : games) {
        SCOPED_TRACE(g.Name);
        EXPECT_FALSE(g.Name.empty());
        EXPECT_FALSE(g.Description.empty());
        ASSERT_TRUE(g.Icon && g.Icon->texture) << "every shipped icon decodes";
        EXPECT_EQ(g.Icon->texture->Width(), 128);
        const std::string page = settings.shippedPagesUrl + g.Link;
        // The link is joined to the folder on disk, so each link in the shipped list has to be a
        // relative path to a file that exists.
        EXPECT_TRUE(std::filesystem::exists(folder / g.Link)) << page;
    }
    EXPECT_EQ(rig.ButtonIconWidth(), 128);
    rig.Press();
    ASSERT_EQ(rig.urls.opened.size(), 1u);
    EXPECT_EQ(rig.urls.opened[0], settings.shippedPagesUrl + games[0].Link);
}

}  // namespace
