/*
 * Checks how command-line words become run options and how the first scene is picked, with no
 * window opened and no scene loaded. Word lists go through one helper into the parser, and the
 * tests then read either the parsed options or the error text. Frame count and frame rate are
 * asked of separate functions that take the parsed options, because their defaults depend on which
 * flags were combined. The start-scene choice is tested apart from parsing, with a table of
 * registered names.
 */
#include "app/Flags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Puts a program name in front, as in a real argv. The pointers refer to `words`, which dies on
// return, so the result must not keep pointing into it. No null pointer ends the array: the count
// alone bounds it.
app::ParseResult Parse(std::vector<std::string> words) {
    std::vector<const char*> argv{"arrowduel"};
    for (auto& w : words) argv.push_back(w.c_str());
    return app::ParseFlags(static_cast<int>(argv.size()), argv.data());
}

TEST(Flags, EveryFlagWithItsValue) {
    // Mixes both spellings on purpose: value in the next word, and value after "=".
    auto r = Parse({"--headless", "--scene", "StoryMode", "--content=/my/songs", "--data", "/tmp/d", "--fps", "30",
                    "--frames=90", "--more-games-url", "http://127.0.0.1:8080/games.json", "--window-size", "720x1280"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.scene, "StoryMode");
    EXPECT_EQ(o.content, "/my/songs");
    EXPECT_EQ(o.data, "/tmp/d");
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.moreGamesUrl, "http://127.0.0.1:8080/games.json");
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    // An explicit frame count wins over the five-second headless default.
    EXPECT_EQ(app::FramesToRun(o), 90);
    EXPECT_EQ(app::FixedFps(o), 30);

    auto shot = Parse({"--screenshot", "/tmp/a.png", "--frames", "120"});
    ASSERT_TRUE(shot.ok()) << shot.error;
    EXPECT_EQ(shot.options.screenshot, "/tmp/a.png");
    EXPECT_TRUE(Parse({"--help"}).options.help);
    EXPECT_TRUE(Parse({"-h"}).options.help);
}

TEST(Flags, DefaultsWhenNothingIsGiven) {
    auto r = Parse({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.scene, "");
    EXPECT_EQ(app::FramesToRun(r.options), 0) << "a window runs until it is closed";
    EXPECT_EQ(app::FixedFps(r.options), 60);
    EXPECT_EQ(app::FramesToRun(Parse({"--headless"}).options), 300) << "five seconds at 60 frames per second";
    // The headless default is a duration, not a fixed count: 5 s x 50 = 250 frames.
    EXPECT_EQ(app::FramesToRun(Parse({"--headless", "--fps", "50"}).options), 250);
    // Unlike a plain window's 0, a screenshot run gets a finite default, so it ends by itself.
    EXPECT_EQ(app::FramesToRun(Parse({"--screenshot", "x.png"}).options), 60);
}

TEST(Flags, MistakesAreReportedNotGuessed) {
    // Numbers must be plain digits throughout: a sign, space, hex prefix, exponent or trailing
    // unit is refused. Switches take no value, and a bare word is refused even if it names a
    // scene.
    const std::vector<std::vector<std::string>> bad = {
        {"--fps"},                 {"--fps", "0"},        {"--fps", "-5"},     {"--fps", "30fps"},
        {"--frames", "many"},      {"--scene"},           {"--scene="},        {"--data"},
        {"--bogus"},               {"StoryMode"},         {"--headless=yes"},  {"--help=1"},
        {"--headless", "--screenshot", "a.png"},      {"--more-games-url"}, {"--more-games-url="},
        {"--fps", "0x3c"},         {"--fps", " 60"},      {"--fps", "60 "},    {"--fps", "+60"},
        {"--frames", "1e2"},       {"--fps=6e1"},
        {"--window-size"},         {"--window-size", "720"}, {"--window-size", "720x"}, {"--window-size", "x1280"},
        {"--window-size", "0x960"}, {"--window-size", "720x-5"}, {"--window-size", "720X1280"},
        {"--window-size", "720x1280x2"}, {"--window-size", "99999x99999"},
    };
    for (const auto& words : bad) {
        std::string line;
        for (auto& w : words) line += w + " ";
        auto r = Parse(words);
        EXPECT_FALSE(r.ok()) << line;
        EXPECT_FALSE(r.error.empty()) << line;
    }
    // The message must quote the offending word.
    EXPECT_NE(Parse({"--frames", "many"}).error.find("many"), std::string::npos);
    EXPECT_NE(Parse({"--bogus"}).error.find("--bogus"), std::string::npos);
}

TEST(Flags, UsageNamesEveryFlag) {
    std::string usage = app::Usage();
    for (const char* flag : {"--headless", "--scene", "--content", "--data", "--fps", "--screenshot", "--frames", "--help",
                             "--more-games-url", "--window-size", "simulate"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(StartScene, AskedForThenTitleThenGameThenDemo) {
    struct Case {
        const char* name;
        std::string requested;
        std::set<std::string> registered;
        std::string expected;
    };
    // An unknown requested scene gives an empty name, not the next in line, although "Main" is
    // registered.
    const Case cases[] = {
        {"asked for", "StoryMode", {"Main", "StoryMode", "Demo"}, "StoryMode"},
        {"unknown asked for", "Nowhere", {"Main", "Demo"}, ""},
        {"consent first", "", {"Consent", "Main", "Prototype_Protrait", "Demo"}, "Consent"},
        {"title first", "", {"Main", "Prototype_Protrait", "Demo"}, "Main"},
        {"game scene next", "", {"Prototype_Protrait", "Demo"}, "Prototype_Protrait"},
        {"demo last", "", {"Demo"}, "Demo"},
    };
    for (const auto& c : cases) {
        auto isRegistered = [&](std::string_view n) { return c.registered.count(std::string(n)) != 0; };
        EXPECT_EQ(app::ChooseStartScene(c.requested, isRegistered), c.expected) << c.name;
    }
}

}  // namespace
