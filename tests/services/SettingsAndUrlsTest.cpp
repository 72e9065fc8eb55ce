// The settings record read from settings.json, and the URL opener's rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/MemoryLog.h"
#include "backends/services/CheckedUrlOpener.h"
#include "data/Settings.h"

namespace {

namespace fs = std::filesystem;

// Feeds settings text to the reader and compares the record it fills, then gives addresses to the
// checked opener with lambdas standing in for the system and the game. The settings tests start
// from a default record and look at which fields changed and which kept their defaults. The URL
// tests share a fixture that writes one page inside a shipped folder and one beside it, and
// compare the opener's answers with what the lambdas received and what the log holds.
TEST(Settings, AFileOverridesTheFieldsItNamesAndSaysWhatItSkips) {
    data::Settings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(data::ReadSettings(R"({"ads": {"rewardedVideoSeconds": 10, "bannerPosition": "top",
                                       "appKey": 7, "volume": 3},
                                       "consent": {"nextScene": "GameModes"},
                                       "rating": {"minEvents": 5, "minDaysBetween": -1},
                                       "moreGames": 4})",
                                   s, &problems));
    EXPECT_EQ(s.ads.rewardedVideoSeconds, 10);
    EXPECT_EQ(s.ads.bannerPosition, "top");
    EXPECT_EQ(s.consent.nextScene, "GameModes");
    EXPECT_EQ(s.rating.minEvents, 5);
    EXPECT_EQ(s.ads.appKey, data::Settings{}.ads.appKey) << "a value of the wrong kind keeps the default";
    EXPECT_EQ(s.rating.minDaysBetween, 7) << "no negative lengths";
    EXPECT_EQ(s.ads.interstitialPlacement, "DefaultInterstitial");
    // The four are the number given for appKey, the unknown name volume, the negative
    // minDaysBetween and the bare number for moreGames. None of them makes the read fail.
    EXPECT_EQ(problems.size(), 4u);
}

TEST(Settings, TextThatIsNoObjectChangesNothingAndAnAbsentFileIsFine) {
    data::Settings s;
    // An array is valid JSON but no object, and the next text is cut off; both fail the whole
    // read, while a single bad value, as in the third call, still returns true.
    EXPECT_FALSE(data::ReadSettings("[1, 2]", s));
    EXPECT_FALSE(data::ReadSettings("{\"ads\": ", s));
    EXPECT_TRUE(data::ReadSettings(R"({"ads": {"bannerPosition": "left"}})", s));
    EXPECT_EQ(s.ads.bannerPosition, "bottom") << "only a screen edge";
    // The record still holds its defaults after this, which is what the listing address below is
    // built from.
    EXPECT_TRUE(data::ReadSettingsFile("/no/such/folder/settings.json", s));
    EXPECT_EQ(data::StoreListingAddress(s), "https://play.google.com/store/apps/details?id=com.arrowduel.game");
}

class Urls : public testing::Test {
protected:
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path shipped = fs::temp_directory_path() / ("arrowduel-url-test-" + std::to_string(::getpid()));
    fs::path page = shipped / "Docs" / "Privacy.html";
    void SetUp() override {
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<p>privacy</p>";
        // This path begins with the same characters as the shipped folder's without lying inside
        // it, so comparing plain text prefixes would wrongly accept it.
        std::ofstream(shipped.string() + "-outside.html") << "not ours";
    }
    void TearDown() override {
        // With an error code the removals report failure instead of throwing, so a file already
        // gone does not fail the test.
        std::error_code ec;
        fs::remove_all(shipped, ec);
        fs::remove(shipped.string() + "-outside.html", ec);
    }
};

TEST_F(Urls, OnlyWebAddressesAndShippedFilesReachTheSystem) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme may be in capitals, and a path with ".." is judged by where it ends: back in Docs
    // is accepted, out of the shipped folder is refused. A file must also exist, and a web address
    // needs a host and may carry no user part, space or line break.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.arrowduel.game", true},
        {"HTTP://example.org", true},
        {"http://example.org:8080/a?b=c#d", true},
        {"file://" + page.string(), true},
        {"file://" + (shipped / "Docs" / ".." / "Docs" / "Privacy.html").string(), true},
        {"file://" + shipped.string() + "-outside.html", false},
        {"file://" + (shipped / "Docs" / "Missing.html").string(), false},
        {"file://" + (shipped / ".." / "etc" / "passwd").string(), false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"https://user@evil.example/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    headless::MemoryLog log;
    std::vector<std::string> handed;
    std::vector<std::pair<std::string, bool>> seen;
    services::CheckedUrlOpener opener([&](const std::string& url) { handed.push_back(url); return true; }, {shipped},
                                      &log, [&](const std::string& url, bool opened) { seen.push_back({url, opened}); });
    int refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        if (!c.opened) ++refused;
    }
    // Of the 16 cases 11 are refused, giving 11 log lines, while the report callback is called for
    // all 16, opened or not.
    EXPECT_EQ(static_cast<int>(log.Lines().size()), refused) << "one line per refusal";
    EXPECT_EQ(seen.size(), cases.size());
    // Checks what was really handed over, not what was asked for.
    for (const auto& url : handed) EXPECT_TRUE(services::MayOpen(url, {shipped})) << url;
}

// The game's own links go back to the game, never to the system, and only
// written exactly as the game writes them.
TEST_F(Urls, TheGamesOwnLinksGoToTheGameOnly) {
    struct Case {
        std::string url;
        bool opened;
    };
    // Numbers have at most three digits for a song (999 passes, 1000 does not) and no leading zero
    // or sign. Unlike a web address, the scheme must be in small letters.
    const std::vector<Case> cases = {
        {"arrowduel://week/0", true},   {"arrowduel://week/5", true},    {"arrowduel://song/17", true},
        {"arrowduel://song/999", true}, {"arrowduel://song/1000", false}, {"arrowduel://week/05", false},
        {"arrowduel://week/-1", false}, {"arrowduel://week/", false},    {"arrowduel://week/2/", false},
        {"arrowduel://week/2?x", false}, {"arrowduel://shop/1", false},  {"ARROWDUEL://week/1", false},
        {"arrowduel://week/1 ", false}, {"arrowduel:week/1", false},
    };
    headless::MemoryLog log;
    std::vector<std::string> system, game;
    // The empty braces leave out the report callback to reach the last argument, the function that
    // follows game links.
    services::CheckedUrlOpener opener([&](const std::string& url) { system.push_back(url); return true; }, {shipped},
                                      &log, {}, [&](const std::string& url) { game.push_back(url); return true; });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        if (c.opened) expected.push_back(c.url);
    }
    EXPECT_TRUE(system.empty()) << "no game link reaches the system";
    // Comparing whole lists proves that each accepted link arrived once, in order and with its
    // text unchanged.
    EXPECT_EQ(game, expected);

    // A program with nothing to follow them refuses them; a link the game
    // cannot follow is no success.
    services::CheckedUrlOpener bare([&](const std::string& url) { system.push_back(url); return true; }, {}, &log);
    // The system function would have answered true, so false means the link was not passed on to
    // it as a fallback.
    EXPECT_FALSE(bare.Open("arrowduel://week/1"));
    EXPECT_TRUE(system.empty());
    // A game link needs no system function, so null does here; the false from the follower becomes
    // the opener's answer and is logged.
    services::CheckedUrlOpener refusing(nullptr, {}, &log, {}, [](const std::string&) { return false; });
    EXPECT_FALSE(refusing.Open("arrowduel://song/3"));
    EXPECT_TRUE(log.Contains("could not follow"));
}

TEST_F(Urls, AnAddressTheSystemCannotOpenIsNoSuccess) {
    headless::MemoryLog log;
    // The list of shipped folders is empty because a web address does not depend on it. The
    // address passes the rules, and it is the system's false that Open returns and logs.
    services::CheckedUrlOpener opener([](const std::string&) { return false; }, {}, &log);
    EXPECT_FALSE(opener.Open("https://example.org"));
    EXPECT_TRUE(log.Contains("could not open"));
}

}  // namespace
