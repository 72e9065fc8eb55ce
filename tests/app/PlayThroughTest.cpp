// Whole play-throughs of the menus with `arrowduel script`, from the files
// in plays/ (which a player or a tester can run as they stand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "../support/SoundFile.h"
#include "app/Script.h"

namespace {

// Runs script files from start to end inside the test process and follows the game through the
// lines they print. Play captures both streams and cuts standard output into lines; the tests then
// search those lines by pieces of text and compare their indexes, so order in the output stands
// for order in the game. The lines are not parsed as JSON: the pieces and the offsets into them
// repeat the printed spelling, and a change in spacing or field order would break them. The exit
// code is checked before the lines are looked at.
struct Played {
    int code = -1;
    std::vector<std::string> lines;
    std::string err;
    bool Has(std::initializer_list<std::string> pieces) const { return Index(pieces) >= 0; }
    // Gives the first line that holds all the pieces, in whatever order they stand in it, or -1.
    // Later matches stay out of sight, so a return to a scene seen before needs another way to be
    // found. As -1 is below every real index, a comparison of order needs its lower side checked
    // against 0 first.
    int Index(std::initializer_list<std::string> pieces) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            bool all = true;
            for (const auto& p : pieces) all = all && lines[i].find(p) != std::string::npos;
            if (all) return static_cast<int>(i);
        }
        return -1;
    }
};

// The flags go after the script's file name. Both captures are ended before returning, so one test
// can be followed by another that captures again.
Played Play(const std::string& name, const std::vector<std::string>& flags = {}) {
    std::string file = std::string(ARROWDUEL_PLAYS_DIR) + "/" + name;
    std::vector<std::string> args = {"script", file};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // The pointers reach into the strings of args, which is therefore complete by now. The closing
    // null is not counted in the argument count.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Played r;
    r.code = app::RunScript(static_cast<int>(args.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    // Empty lines are dropped and a last line without a newline is kept: "a\n\nb" gives "a" and
    // "b". For that last line nl becomes the size, and the step past it ends the loop.
    for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        if (nl > at) r.lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return r;
}

TEST(PlayThrough, FirstRunFromConsentToAStorySongAndBackToTheTitle) {
    Played r = Play("first-run-story.play");
    ASSERT_EQ(r.code, 0) << r.err;
    const int consent = r.Index({R"("event":"scene")", R"("name":"Consent")"});
    const int agreed = r.Index({R"("key":"GDPRSET","value":1)"});
    const int title = r.Index({R"("event":"scene")", R"("name":"Main")"});
    const int modes = r.Index({R"("event":"scene")", R"("name":"GameModes")"});
    const int story = r.Index({R"("event":"scene")", R"("name":"StoryMode")"});
    const int song = r.Index({R"("event":"scene")", R"("name":"Prototype_Protrait")"});
    // Checking the first index is enough: each later one must be greater than the one before, so
    // none of them can be -1.
    ASSERT_GE(consent, 0);
    EXPECT_LT(consent, agreed);
    EXPECT_LT(agreed, title);
    EXPECT_LT(title, modes);
    EXPECT_LT(modes, story);
    EXPECT_LT(story, song);
    EXPECT_TRUE(r.Has({R"("key":"coins","value":10000)"})) << "the starting grant";
    EXPECT_TRUE(r.Has({R"("name":"Coins_txt","text":"10000")"}));
    EXPECT_TRUE(r.Has({R"("key":"Week","value":0)"}));
    EXPECT_TRUE(r.Has({R"("line":"Game mode : Story Mode")"}));
    // Index would find the first visit to the title, so the lines are walked to the end to keep
    // the last scene loaded.
    std::string last;
    for (const auto& l : r.lines)
        if (l.find(R"("event":"scene")") != std::string::npos) last = l;
    EXPECT_NE(last.find(R"("name":"Main")"), std::string::npos) << "back on the title after the song: " << last;
}

TEST(PlayThrough, BuyingWeekOneTakesItsPriceWithItsFlagAndPlaysIt) {
    Played r = Play("buy-week-1.play");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.Has({R"("name":"Score_txt","text":"Score:3130")"}));
    EXPECT_TRUE(r.Has({R"("name":"UnlockButton/Price_txt","text":"5000")"}));
    const int flag = r.Index({R"("key":"week1unlocked","value":1)"});
    const int paid = r.Index({R"("key":"coins","value":5000)"});
    ASSERT_GE(flag, 0);
    ASSERT_GE(paid, 0);
    // Which of the two was written first does not matter, only that the flag and the payment go
    // together. The first 25 characters are compared because the lines differ further on, in key
    // and value.
    EXPECT_EQ(r.lines[static_cast<size_t>(flag)].substr(0, 25), r.lines[static_cast<size_t>(paid)].substr(0, 25))
        << "written in the same frame";
    EXPECT_TRUE(r.Has({R"("name":"Coins_txt","text":"5000")"}));
    EXPECT_TRUE(r.Has({R"("key":"Week","value":1)"}));
    EXPECT_TRUE(r.Has({R"("event":"scene")", R"("name":"Prototype_Protrait")"}));
}

TEST(PlayThrough, FreePlaySongThroughTryOneTimeAndItsNextSongThroughAVideo) {
    Played r = Play("free-play-next-song.play");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.Has({R"("name":"0/OUT OF COINS/Price_txt","text":"500")"})) << "no coins before the story";
    EXPECT_TRUE(r.Has({R"("key":"First Steps","value":1)"}));
    // The piece ends at the minus sign, so it matches a negative balance of whatever size.
    EXPECT_FALSE(r.Has({R"("key":"coins","value":-)"}));
    EXPECT_TRUE(r.Has({R"("key":"freeplaysong","value":0)"}));
    EXPECT_TRUE(r.Has({R"("event":"end")", R"("result":"win")"}));
    const int next = r.Index({R"("key":"freeplaysong","value":1)"});
    ASSERT_GE(next, 0) << "the next song after the video";
    // The song's scene is loaded more than once here, and the first load would be found without
    // the time. The piece has no end after the 9, so it takes a time that begins with that digit.
    // If no line matches, -1 fails against next.
    EXPECT_GT(r.Index({R"("event":"scene")", R"("name":"Prototype_Protrait")", R"("t":9)"}), next);
}

TEST(PlayThrough, ASongWonByTheBotShowsItsBestOnTheWeekSelectorAndTheFreePlayRow) {
    Played r = Play("best-in-the-menus.play");
    ASSERT_EQ(r.code, 0) << r.err;
    // An ordinary string, because a raw one would keep the \x escapes as letters and not turn them
    // into the dash's three UTF-8 bytes.
    const std::string dash = "\"name\":\"Bests_txt\",\"text\":\"\xe2\x80\x93\"";  // an en dash: not played
    const int before = r.Index({dash});
    const int kept = r.Index({R"("key":"@best/First Steps/0","value":10001)"});
    const int won = r.Index({R"("event":"end")", R"("result":"win")", R"("badShot":0)"});
    const int shown = r.Index({R"("name":"Bests_txt","text":"BEST 100.00 %")"});
    ASSERT_GE(before, 0) << "not played yet: a dash";
    ASSERT_GE(kept, 0);
    ASSERT_GE(won, 0);
    ASSERT_GE(shown, 0);
    EXPECT_LT(before, kept);
    EXPECT_LT(kept, shown);
    // The easy chart of the same song has not been played.
    std::string next;
    // Takes the next text written to the same label after the best was shown. If there is none,
    // next stays empty and the expectation below fails.
    for (size_t i = static_cast<size_t>(shown) + 1; i < r.lines.size() && next.empty(); ++i)
        if (r.lines[i].find(R"("name":"Bests_txt")") != std::string::npos) next = r.lines[i];
    EXPECT_NE(next.find(dash), std::string::npos) << next;
    EXPECT_GT(r.Index({R"("name":"0/Best_txt","text":"BEST 100.00 %")"}), shown) << "the free-play row of First Steps";
    EXPECT_TRUE(r.Has({R"("name":"1/Best_txt","text":"")"})) << "Sunny Loop has not been played";
}

TEST(PlayThrough, AStorySongPlaysOverThePlayersOwnOggTracks) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    const fs::path content = fs::temp_directory_path() / ("arrowduel-play-ogg-" + std::to_string(::getpid()));
    // Both tracks are 8 s long, which is where the 8000 ms expected of the song's time comes from.
    for (const char* track : {"Inst.ogg", "Voices.ogg"})
        ASSERT_TRUE(testsound::WriteTone(content / "Songs" / "first-steps" / track, 8, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    Played r = Play("drop-in-ogg-song.play", {"--content", content.string()});
    // Removed before the exit code is asserted, since a failing ASSERT returns at once and would
    // leave the folder behind.
    fs::remove_all(content);
    ASSERT_EQ(r.code, 0) << r.err;
    const int end = r.Index({R"("event":"end")"});
    ASSERT_GE(end, 0) << "the song ended within the script's 12 s";
    const std::string& line = r.lines[static_cast<size_t>(end)];
    const size_t at = line.find(R"("songTime":)");
    ASSERT_NE(at, std::string::npos) << line;
    // The label "songTime": is 11 characters long with its quotes and colon, and stol stops at the
    // first character after the digits. A song time from 7966 to 8034 passes.
    EXPECT_NEAR(std::stol(line.substr(at + 11)), 8000, 34) << "the song lasts as long as its OGG tracks: " << line;
    EXPECT_FALSE(r.Has({"cannot start"})) << "the tracks are not missing";
}

TEST(PlayThrough, EveryWayBackThroughTheMenusAndQuittingFromTheTitle) {
    Played r = Play("scene-flow.play");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> scenes;
    // The label and the quote that opens its value take 8 characters, so the cut starts at the
    // name's first letter and runs to the end of the line. That is why the expected names carry
    // the closing quote and brace.
    for (const auto& l : r.lines)
        if (l.find(R"("event":"scene")") != std::string::npos) scenes.push_back(l.substr(l.find(R"("name")") + 8));
    const std::vector<std::string> expected = {"Consent\"}", "Main\"}", "GameModes\"}", "Main\"}", "GameModes\"}",
                                               "StoryMode\"}", "GameModes\"}", "FreePlayMode\"}", "GameModes\"}",
                                               "Main\"}"};
    // The lists are compared whole, so a scene loaded once too often fails just as one left out
    // does.
    EXPECT_EQ(scenes, expected);
    EXPECT_TRUE(r.Has({R"({"event":"quit")"}));
}

// From a first start to a won song, its claim, the next song and the title
// with no tap at all: every screen's first focus is its main action and the
// keys reach every control the way needs.
TEST(PlayThrough, TheWholeGameByTheKeyboardAlone) {
    Played r = Play("keyboard-only.play");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> scenes;
    for (const auto& l : r.lines)
        if (l.find(R"("event":"scene")") != std::string::npos) scenes.push_back(l.substr(l.find(R"("name")") + 8));
    // The song's scene stands twice in a row: once for the story song and once for the next one.
    const std::vector<std::string> expected = {"Consent\"}", "Main\"}", "GameModes\"}", "StoryMode\"}",
                                               "Prototype_Protrait\"}", "Prototype_Protrait\"}", "Main\"}"};
    EXPECT_EQ(scenes, expected);
    // Where the focus stood, in the order the script asked.
    std::vector<std::string> focus;
    for (const auto& l : r.lines)
        if (l.find(R"("event":"controls")") != std::string::npos) {
            const size_t at = l.find(R"("focus":")");
            // The label and its opening quote are 9 characters, and the name runs to the next
            // quote. A line without a focus adds an empty entry and is not skipped, so the entries
            // after it keep their places against the expected list.
            focus.push_back(at == std::string::npos ? "" : l.substr(at + 9, l.find('"', at + 9) - at - 9));
        }
    const std::vector<std::string> expectedFocus = {
        "Canvas/GDPRPnl/Card/AgreeBtn",
        "Canvas/HowToPlayPnl/Card/Face/CloseHowToPlay",
        "Canvas/StartGame",  // the card gone, the title's PLAY takes the focus
        "Canvas/StartStoryMode",
        "Canvas/StartButton",  // the week's PLAY
        "Canvas/WinPanel/Card/NextBtn",
        "Canvas/WinPanel/Card/ClaimBtn",  // up from NEXT
        "Canvas/WinPanel/Card/NextBtn",   // the claim made, its button gone
        "Canvas/PausePanel/Card/ResumeBtn",
        "Canvas/PausePanel/Card/MenuBtn",
    };
    EXPECT_EQ(focus, expectedFocus);
    const int agreed = r.Index({R"("key":"GDPRSET","value":1)"});
    const int won = r.Index({R"("event":"end")", R"("result":"win")"});
    const int claimed = r.Index({R"("call":"showRewardedVideo")"});
    // As in the first test, one check against 0 carries the two that follow, each of which must be
    // greater than the one before.
    ASSERT_GE(agreed, 0);
    ASSERT_GT(won, agreed);
    ASSERT_GT(claimed, won);
    // The song paid its coins, and the claim four times as many, once.
    std::vector<std::pair<int, long>> coins;  // line, balance written
    // Keeps every balance written, with its line, so that both the amounts and their place among
    // the other events can be checked. The searched text is 22 characters long, and the number
    // starts right behind it.
    for (size_t i = 0; i < r.lines.size(); ++i)
        if (const size_t at = r.lines[i].find(R"("key":"coins","value":)"); at != std::string::npos)
            coins.emplace_back(static_cast<int>(i), std::stol(r.lines[i].substr(at + 22)));
    // The grant, the song's pay and the claim. An ASSERT, because the lines below index all three,
    // and a claim paid twice would make a fourth.
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(coins[0].second, 10000) << "the starting grant";
    EXPECT_LT(coins[1].first, won);
    EXPECT_GT(coins[2].first, claimed);
    // Differences are compared, so the song's pay itself is not fixed here: balances of 10000,
    // 10100 and 10500 would pass, as 400 is four times 100.
    EXPECT_EQ(coins[2].second - coins[1].second, 4 * (coins[1].second - coins[0].second));
    EXPECT_FALSE(r.Has({R"("event":"end")", R"("result":"lose")"}));
}

TEST(PlayThrough, APauseWithNotesFallingLosesNoneAndTheLanesTakeNothingMeanwhile) {
    Played r = Play("pause-with-notes-falling.play");
    ASSERT_EQ(r.code, 0) << r.err;
    int perfect = 0, others = 0, misses = 0;
    for (const auto& l : r.lines) {
        if (l.find(R"("event":"miss")") != std::string::npos) ++misses;
        // Lines that are no hit leave here, so the else below counts only hits judged other than
        // perfect.
        if (l.find(R"("event":"hit")") == std::string::npos) continue;
        if (l.find(R"("judgement":"perfect")") != std::string::npos) ++perfect;
        else ++others;
    }
    EXPECT_EQ(perfect, 39) << "every note of week 0, the three that waited through the pause too";
    EXPECT_EQ(others, 0);
    EXPECT_EQ(misses, 0) << "neither the bot nor the key pressed during the pause made a miss";
}

// The time a line was written at (its "t").
long TimeOf(const std::string& line) {
    // The time in milliseconds, or -1 for a line without one, which is earlier than every real
    // time.
    const size_t at = line.find(R"("t":)");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + 4));
}

TEST(PlayThrough, TheBannerShowsOnTheSelectorsAndThePausePanelOnly) {
    Played r = Play("banner-on-menu-panels.play");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::pair<long, std::string>> scenes;
    for (const auto& l : r.lines)
        if (l.find(R"("event":"scene")") != std::string::npos)
            scenes.emplace_back(TimeOf(l), l.substr(l.find(R"("name":")") + 8, l.rfind('"') - l.find(R"("name":")") - 8));
    // The name of the last scene loaded at or before t, found by overwriting as the list goes on,
    // which relies on the lines being in time order. A load at the very same time counts, so a
    // banner hidden as a scene changes is put down to the new scene. Before the first load the
    // name is empty.
    auto sceneAt = [&](long t) {
        std::string name;
        for (auto& [when, n] : scenes)
            if (when <= t) name = n;
        return name;
    };
    struct Call {
        bool display;
        long t;
        std::string scene;
    };
    std::vector<Call> calls;
    // Follows the latest banner call while the lines are read in order, so that each hit or miss
    // can be counted as falling under a banner or not.
    bool shown = false;
    int hitsWhileShown = 0, hitsHidden = 0;
    long songDecided = -1;
    for (const auto& l : r.lines) {
        const bool display = l.find(R"("call":"displayBanner")") != std::string::npos;
        const bool hide = l.find(R"("call":"hideBanner")") != std::string::npos;
        if (display || hide) {
            calls.push_back({display, TimeOf(l), sceneAt(TimeOf(l))});
            shown = display;
        }
        // The conditional picks which of the two counters is raised.
        if (l.find(R"("event":"hit")") != std::string::npos || l.find(R"("event":"miss")") != std::string::npos)
            (shown ? hitsWhileShown : hitsHidden) += 1;
        // The test for a negative value lets only the first such line set the time; later ratings
        // leave it alone.
        if (l.find(R"("event":"rating","t")") != std::string::npos && songDecided < 0) songDecided = TimeOf(l);
    }
    // Three pairs of showing and hiding: even places show and odd ones hide, so for i = 1 the
    // pause panel's pair is calls 2 and 3. The count is asserted because the loop and the lines
    // after it index all six.
    ASSERT_EQ(calls.size(), 6u);
    const char* where[3] = {"StoryMode", "Prototype_Protrait", "FreePlayMode"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(calls[2 * i].display) << i;
        EXPECT_FALSE(calls[2 * i + 1].display) << i;
        EXPECT_EQ(calls[2 * i].scene, where[i]) << "shown on the " << where[i];
    }
    // Shown while the song stood paused for 2 s, and gone as the resume set
    // it going (not when the pause panel closed 0.7 s later).
    EXPECT_NEAR(calls[3].t - calls[2].t, 2000, 34);
    EXPECT_EQ(hitsWhileShown, 0) << "no banner while a note can be played";
    // Proves that notes were really played, as a run without any would also leave the count under
    // a banner at 0.
    EXPECT_GT(hitsHidden, 30);
    // Also fails if no rating line came, since the time is then still -1.
    ASSERT_GT(songDecided, calls[3].t);
    EXPECT_GT(calls[4].t, songDecided) << "none over the end panel";
    // Hidden as the selectors went: with the song's scene and the modes.
    EXPECT_EQ(calls[1].scene, "Prototype_Protrait");
    EXPECT_EQ(calls[5].scene, "GameModes");
}

}  // namespace
