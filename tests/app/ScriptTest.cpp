// `arrowduel script`: whole play-throughs from the first scene, driven by
// command files, reported as JSON lines.
#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/SongFolders.h"
#include "FreePlayFixture.h"
#include "app/Script.h"
#include "backends/web/Addresses.h"

namespace {

namespace fs = std::filesystem;

// What one run of the script left behind: its exit status, its standard output cut into lines and
// its whole standard error. The tests read it through With and IndexOf, which only search text, so
// a piece must be spelled exactly as the JSON is written, quotes and colons included.
struct Outcome {
    // Stays -1 until RunScript has returned, a status that none of the tests expects.
    int code = -1;
    std::vector<std::string> lines;  // standard output
    // Kept whole rather than in lines. It is printed with most failed status checks, since the
    // reason for a refusal stands here.
    std::string err;
    // The lines holding every piece.
    std::vector<std::string> With(std::initializer_list<std::string> pieces) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            // Each piece is looked for on its own, so neither the order of the pieces nor what
            // lies between them matters. The matches are copies in the order of the output, which
            // lets a test count them by size() and take the last with back().
            bool all = true;
            for (const auto& p : pieces) all = all && l.find(p) != std::string::npos;
            if (all) out.push_back(l);
        }
        return out;
    }
    // The index of the first line holding the piece, or -1.
    int IndexOf(const std::string& piece) const {
        // The result is an int so that -1 can say "not found". Tests compare two indices to prove
        // that one event was written before another, and check for -1 before they use an index as
        // size_t.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(piece) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

// A script run in this process, with its own temporary folder as TMPDIR.
class Script : public testing::Test {
protected:
    // One folder for each test. Scripts, data and content folders lie directly in it, while the
    // run's own temporary folders go to its subfolder tmp. That split is what lets TempFoldersLeft
    // tell the two apart.
    fs::path tmp;
    // TMPDIR as it was before the test; empty stands for a variable that was not set.
    std::string oldTmp;

    void SetUp() override {
        // Counts the tests of this process. Together with the process id it keeps folders apart
        // both within one test binary and between binaries that run at the same time.
        static int counter = 0;
        // The name is worked out before TMPDIR is changed below, because temp_directory_path reads
        // that variable itself.
        tmp = fs::temp_directory_path() / ("arrowduel-script-test-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(counter++));
        fs::create_directories(tmp / "tmp");
        if (const char* t = std::getenv("TMPDIR")) oldTmp = t;
        ::setenv("TMPDIR", (tmp / "tmp").c_str(), 1);
    }
    void TearDown() override {
        // An empty TMPDIR is not the same as none, so a variable that was not there is removed
        // again instead of being set to nothing.
        if (oldTmp.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", oldTmp.c_str(), 1);
        // With an error code remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }

    std::string File(const std::string& text, const std::string& name = "play.txt") {
        fs::path file = tmp / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the path is handed on. A second call with the same name
        // replaces the first text.
        std::ofstream(file) << text;
        return file.string();
    }

    Outcome Run(const std::string& text, std::vector<std::string> flags = {}) {
        // The flags follow the file's path. A second Run in one test overwrites play.txt, which
        // does no harm because the first run has already ended.
        std::vector<std::string> args = {"script", File(text)};
        args.insert(args.end(), flags.begin(), flags.end());
        return RunArgs(args);
    }

    static Outcome RunArgs(std::vector<std::string> args) {
        // The pointers lead into the strings of args, which this function holds by value, so they
        // stay valid for the whole call. The null at the end follows the rule for main's argv and
        // is not counted in the argument count.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Both streams are captured around the call alone and released right after it, because
        // gtest allows only one capture of a stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Outcome o;
        o.code = app::RunScript(static_cast<int>(args.size()), argv.data());
        std::string out = testing::internal::GetCapturedStdout();
        o.err = testing::internal::GetCapturedStderr();
        // Cuts the output at its newlines and drops empty lines. "a\n\nb" gives "a" and "b": the
        // second newline is found at its own start, so nothing is pushed. A last line without a
        // newline is kept, since its end is then taken as the end of the text.
        for (size_t at = 0; at < out.size();) {
            size_t nl = out.find('\n', at);
            if (nl == std::string::npos) nl = out.size();
            if (nl > at) o.lines.push_back(out.substr(at, nl - at));
            at = nl + 1;
        }
        return o;
    }

    // Looks only into the folder that TMPDIR names during the test, so the script file and a
    // --data folder of the test's own do not count as left over.
    bool TempFoldersLeft() const { return !fs::is_empty(tmp / "tmp"); }

    // A data folder whose settings lead from the consent scene straight to the game scene.
    std::vector<std::string> ToTheGameScene() {
        // The folder is the same for every call within one test. A second call rewrites
        // settings.json only, so progress stored by an earlier run stays unless the test removes
        // it.
        fs::path data = tmp / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"consent": {"nextScene": "Prototype_Protrait"}})";
        return {"--data", data.string()};
    }
};

// Agreeing has to happen in a fixed order: the service is first told no, then the answer is
// stored, then the service is told yes, and only then does the next scene come. The indices of the
// output lines prove that order.
TEST_F(Script, TheFirstRunShowsTheConsentPanelAndAgreeingLeadsOn) {
    Outcome o = Run(
        "# the first start of the game\n"
        "controls\n"
        "wait 0.1\n"
        "text Heading_txt\n"
        "tap OpenPrivacyPolicy\n"
        "tap AgreeToGDPR\n"
        "until-scene Prototype_Protrait 2\n"
        "store\n",
        ToTheGameScene());
    ASSERT_EQ(o.code, 0) << o.err;
    // The time is one frame at 60 a second, 16.67 ms rounded to 17. The names and operations are
    // compared as one whole line, so a control added to the panel or a change in their order fails
    // here.
    EXPECT_EQ(o.lines.at(1), R"({"event":"controls","t":17,"names":["Canvas/GDPRPnl/Card/AgreeBtn",)"
                             R"("Canvas/GDPRPnl/Card/NoThanksBtn","Canvas/GDPRPnl/Card/PrivacyPolicyBtn"],)"
                             R"("operations":["AgreeToGDPR","DeclineConsent","OpenPrivacyPolicy"]})")
        << "line 1 finds the first scene built";
    ASSERT_EQ(o.With({R"("event":"scene")"}).size(), 2u);
    EXPECT_EQ(o.With({R"("event":"scene")", R"("name":"Consent")"}).size(), 1u);
    EXPECT_EQ(o.With({R"("event":"text")", R"("text":"Your privacy")"}).size(), 1u);
    EXPECT_EQ(o.With({R"("event":"url")", "Docs/PrivacyPolicy.html", R"("opened":true)"}).size(), 1u);
    // Consent is given to the service only after the agreement.
    const int refused = o.IndexOf(R"("call":"setConsent","granted":false)");
    // The first store line of the run is the write of the answer itself; the dump from the store
    // command comes later. The check on its key and value further down confirms that this line was
    // found.
    const int stored = o.IndexOf(R"({"event":"store","t":)");
    const int granted = o.IndexOf(R"("call":"setConsent","granted":true)");
    const int next = o.IndexOf(R"("name":"Prototype_Protrait")");
    // With refused known to be at least 0, the chain of less-than checks also fails if one of the
    // later lines is missing, because its index would be -1.
    ASSERT_GE(refused, 0);
    EXPECT_LT(refused, stored);
    EXPECT_NE(o.lines[static_cast<size_t>(stored)].find(R"("key":"GDPRSET","value":1)"), std::string::npos);
    EXPECT_LT(stored, granted);
    EXPECT_LT(granted, next);
    // The dump is compared from "values" to its end, which leaves the time out but fails if any
    // other key was stored.
    EXPECT_EQ(o.lines.back().substr(o.lines.back().find("\"values\"")), R"("values":{"GDPRSET":1}})");
    EXPECT_EQ(o.With({R"("event":"attribution")", R"("call":"connect")"}).size(), 1u);
}

// Both runs are given the same --data folder, so the second starts with the first one's answer.
// Its script never taps the panel, and still reaches the game scene within half a second.
TEST_F(Script, ALaterRunPassesThroughAndKeepsItsProgressInTheDataFolder) {
    const auto data = ToTheGameScene();
    ASSERT_EQ(Run("tap AgreeToGDPR\nwait 0.1\n", data).code, 0);
    Outcome o = Run("until-scene Prototype_Protrait 0.5\nstore\n", data);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.With({R"("call":"setConsent","granted":true)"}).size(), 1u);
    EXPECT_TRUE(o.With({R"("call":"setConsent","granted":false)"}).empty());
    EXPECT_EQ(o.With({R"("values":{"GDPRSET":1})"}).size(), 1u);
    // data holds the flag and then the path, so data[1] is the folder. A folder the run made for
    // itself would be gone by now.
    EXPECT_TRUE(fs::exists(fs::path(data[1]) / "progress.sqlite")) << "a folder of the player's own is kept";
}

// Line 1 finds the first scene's objects built, none of its frames run:
// store lines at the top are read by the scene as it is built and starts.
TEST_F(Script, TheFirstSceneIsBuiltBeforeLineOneAndReadsTheStoreLinesAtTheTop) {
    // There is no wait between the two lines, so the empty list of names shows what was built from
    // the stored answer and not what a later frame hid.
    Outcome consent = Run("set GDPRSET 1\ncontrols\n");
    ASSERT_EQ(consent.code, 0) << consent.err;
    EXPECT_EQ(consent.With({R"("event":"controls")", R"("names":[])"}).size(), 1u)
        << "agreed before: the consent panel is not shown at all";
    // With the how-to-play card marked as seen, a tap before the first frame goes through to the
    // title's button. The run without that mark, below, makes the same tap and is still on the
    // title half a second later.
    Outcome title = Run("set @menu/howToPlaySeen 1\ntap StartGame\nuntil-scene GameModes 3\n", {"--scene", "Main"});
    ASSERT_EQ(title.code, 0) << title.err;
    EXPECT_EQ(title.With({R"("event":"scene")"}).size(), 2u);
    Outcome fresh = Run("tap StartGame\nwait 0.5\ncontrols\n", {"--scene", "Main"});
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_EQ(fresh.With({R"("event":"controls")", "CloseHowToPlay"}).size(), 1u)
        << "a first visit's how-to-play card comes with the title's first frame and takes the press";
}

// The example of the README, as it stands there, runs to the end of week 0's song.
TEST_F(Script, TheReadmesExampleReachesTheGameAndPlaysItsSong) {
    // The path comes from the build. Reading the README itself means that a change to its example
    // is tested without a copy here.
    std::ifstream readme(ARROWDUEL_README);
    ASSERT_TRUE(readme) << ARROWDUEL_README;
    std::string line, example;
    bool inSection = false, inBlock = false;
    while (std::getline(readme, line)) {
        // Every heading of the second level decides anew whether we are in the section. A "### "
        // heading does not match, since its third character is no blank, so subsections stay
        // inside.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Scripted play-throughs";
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            // The first fence opens the example and the second ends the search, so only the
            // section's first block is taken. The fences themselves are never added, whatever
            // language name follows them.
            if (inBlock) break;
            inBlock = true;
        } else if (inBlock) {
            example += line + "\n";
        }
    }
    // If the section were renamed, example would be empty. Stopping here says so, rather than
    // leaving an empty script to fail further down for a less clear reason.
    ASSERT_NE(example.find("tap AgreeToGDPR"), std::string::npos) << example;
    Outcome o = Run(example);
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<std::string> scenes;
    // Cutting each line from "name" on drops the time, so the list checks which scenes came and in
    // what order, but not when.
    for (const std::string& l : o.With({R"("event":"scene")"})) scenes.push_back(l.substr(l.find("\"name\"")));
    EXPECT_EQ(scenes, (std::vector<std::string>{R"("name":"Consent"})", R"("name":"Main"})", R"("name":"GameModes"})",
                                                R"("name":"StoryMode"})", R"("name":"Prototype_Protrait"})"}));
    EXPECT_EQ(o.With({R"("event":"end")", R"("result":"win")", R"("totalMissed":0)"}).size(), 1u);
    EXPECT_NE(o.lines.back().find(R"("values":{)"), std::string::npos) << o.lines.back();
    EXPECT_NE(o.lines.back().find(R"("gamemode":"storymode")"), std::string::npos) << o.lines.back();
}

// NO THANKS leads on without consent and stays the answer: the next start
// passes the consent scene without the panel and tells the advert service
// again that consent is not granted. AGREE later, from the title, gives it.
TEST_F(Script, NoThanksLeadsOnWithoutConsentAndTheNextStartShowsNoWall) {
    // The first two runs share this folder. The pair for the title, further down, has one of its
    // own, so the stored answers do not mix.
    const auto data = ToTheGameScene();
    // By keys: the first key shows the focus on AGREE, NO THANKS is to its right.
    Outcome first = Run("wait 0.1\nkey Right\nwait 0.1\nkey Right\nwait 0.1\ncontrols\nkey Return\n"
                        "until-scene Prototype_Protrait 2\nstore\n",
                        data);
    EXPECT_EQ(first.With({R"("event":"controls")", R"("focus":"Canvas/GDPRPnl/Card/NoThanksBtn")"}).size(), 1u);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.With({R"("call":"setConsent","granted":true)"}).empty());
    EXPECT_EQ(first.lines.back().substr(first.lines.back().find("\"values\"")), R"("values":{"@consent/declined":1}})")
        << "GDPRSET is left alone";

    Outcome later = Run("controls\nuntil-scene Prototype_Protrait 0.5\n", data);
    ASSERT_EQ(later.code, 0) << later.err;
    // The controls line comes first in the script, before any frame has run, so a panel that
    // showed only for a moment at the start would be listed.
    EXPECT_EQ(later.With({R"("event":"controls")", "GDPRPnl"}).size(), 0u) << "no consent wall";
    EXPECT_EQ(later.With({R"("call":"setConsent","granted":false)"}).size(), 1u);
    EXPECT_TRUE(later.With({R"("call":"setConsent","granted":true)"}).empty());

    // Withdrawn on the title after an agreement: no wall at the next start either.
    const auto title = std::vector<std::string>{"--data", (tmp / "title").string()};
    // No settings.json is written here, so the consent scene leads to the title, where the
    // withdrawal can be tapped.
    fs::create_directories(tmp / "title");
    Outcome withdrawn = Run("wait 0.1\ntap AgreeToGDPR\nuntil-scene Main 2\nwait 0.5\ntap CloseHowToPlay\n"
                            "tap PrivacyButton\ntap WithdrawConsent\nstore\n",
                            title);
    ASSERT_EQ(withdrawn.code, 0) << withdrawn.err;
    // The comma belongs to the piece: it pins the value to 1, where a longer number beginning with
    // 1 would otherwise match as well.
    EXPECT_NE(withdrawn.lines.back().find(R"("@consent/declined":1,)"), std::string::npos) << withdrawn.lines.back();
    EXPECT_NE(withdrawn.lines.back().find(R"("GDPRSET":0)"), std::string::npos) << withdrawn.lines.back();
    Outcome again = Run("controls\nuntil-scene Main 0.5\n", title);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.With({R"("event":"controls")", "GDPRPnl"}).size(), 0u);
    EXPECT_EQ(again.With({R"("call":"setConsent","granted":false)"}).size(), 1u);
}

// With the shipped house adverts: the interstitial on the way to the week
// selector promotes week 1; PLAY NOW hands its link to the address handler,
// which the script records, and the selector opens again on week 1.
TEST_F(Script, PlayNowOnAHouseAdvertOpensThePromotedWeek) {
    // WeekName_txt is read twice, before and after OpenPromo. The two texts are compared with each
    // other only, so the test does not depend on what the weeks are called.
    Outcome o = Run("wait 0.1\ntap AgreeToGDPR\nuntil-scene Main\nwait 0.5\ntap CloseHowToPlay\nwait 61\n"
                    "tap StartGame\nuntil-scene GameModes 3\ntap StartStoryMode\nuntil-scene StoryMode 5\n"
                    "wait 0.5\ntext WeekName_txt\ntap OpenPromo\nwait 0.5\ntext WeekName_txt\ncontrols\n",
                    {"--ads", "local"});
    ASSERT_EQ(o.code, 0) << o.err;
    const int url = o.IndexOf(R"({"event":"url")");
    // A missing line would give -1, which must not become an index in the next check.
    ASSERT_GE(url, 0);
    EXPECT_NE(o.lines[static_cast<size_t>(url)].find(R"("url":"arrowduel://week/1","opened":true)"), std::string::npos)
        << o.lines[static_cast<size_t>(url)];
    const auto scenes = o.With({R"("event":"scene")", R"("name":"StoryMode")"});
    ASSERT_EQ(scenes.size(), 2u) << "the selector anew";
    // The whole second scene line is looked up again to learn its place. Its time sets it apart
    // from the first StoryMode line, so the index is that of the selector opened after the link.
    EXPECT_GT(o.IndexOf(scenes[1]), url);
    const auto names = o.With({R"("event":"text")", "WeekName_txt"});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]) << "week 0 before, week 1 after";
    EXPECT_EQ(o.With({R"("event":"controls")", "HouseInterstitial"}).size(), 0u) << "the advert has closed";
}

// The shipped offerwall says what its caller pays and offers nothing that
// pays nothing: the coin shop's +1000 COINS once a show, Try 1 Time's unlock.
TEST_F(Script, TheOfferwallSaysWhatItsCallerPaysAndOffersNothingElse) {
    // Two offerwalls are opened in one run. The first comes from the coin shop, where two rows are
    // read and one offer is taken; the second comes from a locked week, where only the text of the
    // reward is read.
    Outcome o = Run("wait 0.1\ntap AgreeToGDPR\nuntil-scene Main\nwait 0.5\ntap CloseHowToPlay\n"
                    "tap CoinShop\ntap GetRewardCoin\nwait 0.2\ntext Offer1Row/Offer1/Text\ntext Offer3Row/Offer3/Text\n"
                    "tap Offer1\nwait 4.5\ncontrols\ntap CloseAd\nwait 0.2\nstore\n"
                    "tap BackBtnFromCoinShop\ntap StartGame\nuntil-scene GameModes 3\ntap StartStoryMode\n"
                    "until-scene StoryMode 5\nwait 0.5\ntap NextWeek\ntap TryOneTime\nwait 0.2\n"
                    "text Offer2Row/Offer2/Text\n",
                    {"--ads", "local"});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto texts = o.With({R"("event":"text")"});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(R"("text":"+1000 COINS")"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(R"("text":"+1000 COINS")"), std::string::npos) << texts[1];
    // Only the start of the text is checked, because what is unlocked follows it.
    EXPECT_NE(texts[2].find(R"("text":"UNLOCKS )"), std::string::npos) << texts[2];
    const auto controls = o.With({R"("event":"controls")"});
    ASSERT_EQ(controls.size(), 1u);
    // The brackets are part of the piece, so these are the only two operations left while the
    // advert is open: one offer to press and the way out.
    EXPECT_NE(controls[0].find(R"("operations":["Offer1","CloseAd"])"), std::string::npos) << controls[0];
    // A dump of the store has "values", while a single write has "key" and "value", so this finds
    // the store command's line and not the write that paid the coins.
    EXPECT_NE(o.With({R"("event":"store","t")", R"("values")"}).back().find(R"("coins":1000)"), std::string::npos)
        << "one task, +1000 coins";
}

// A control can be named by its operation, by the last names of its path, or by either with #N for
// the Nth match, counted from 1. The tests below take each limit in turn: part of a name does not
// match, and neither does a second match that is not there.
TEST_F(Script, TapFindsControlsByOperationOrByWholeNamesOfTheirPath) {
    Outcome o = Run("wait 0.1\ncontrols\ntap Card/PrivacyPolicyBtn\ntap PrivacyPolicyBtn#1\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.With({R"("names":["Canvas/GDPRPnl/Card/AgreeBtn","Canvas/GDPRPnl/Card/NoThanksBtn",)"
                      R"("Canvas/GDPRPnl/Card/PrivacyPolicyBtn"])",
                      R"("operations":["AgreeToGDPR","DeclineConsent","OpenPrivacyPolicy"])"})
                  .size(),
              1u);
    // Both ways of naming the button have to press it, so two addresses are opened.
    EXPECT_EQ(o.With({R"("event":"url")"}).size(), 2u);
    // Status 3 means that the script was read and started but a line could not be carried out. A
    // script refused at reading ends with 2.
    EXPECT_EQ(Run("wait 0.1\ntap greeBtn\n").code, 3) << "names match whole";
    Outcome second = Run("wait 0.1\ntap AgreeBtn#2\n");
    EXPECT_EQ(second.code, 3);
    EXPECT_NE(second.err.find("line 2"), std::string::npos) << second.err;
}

// The free-play list of a content folder of 300 songs builds only the rows
// in view; a script still reaches every row by its index.
TEST_F(Script, ARowOfTheFreePlayListIsReachedByItsIndexWhetherBuiltOrNot) {
    const fs::path content = tmp / "content";
    // The fixture returns an empty text on success and otherwise the reason, which the failed
    // check would then print.
    ASSERT_EQ(tools::WriteFreePlayFixture(ARROWDUEL_CONTENT_DIR, content.string(), 300), "");
    // The way to the list is shared by the three runs below. Each starts without a --data folder,
    // so the two set lines are needed every time.
    const std::string toTheList =
        "set GDPRSET 1\nset @menu/howToPlaySeen 1\nuntil-scene Main 12\nwait 0.1\ntap StartGame\n"
        "until-scene GameModes 2\nwait 0.1\ntap StartFreePlayMode\nuntil-scene FreePlayMode 3\nwait 0.1\n";
    // The three controls lines are taken before the scroll, after the text far down has been read,
    // and after the tap on row 0. Each shows which rows are built at that moment.
    Outcome o = Run(toTheList +
                        "controls\ntext 250/Name_txt\ncontrols\ntap 0/Try 1 Time\ncontrols\ntext 299/Week_txt\n",
                    {"--content", content.string()});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto controls = o.With({R"("event":"controls")"});
    ASSERT_EQ(controls.size(), 3u);
    // The count covers the whole list, so it stays 300 however few rows are built.
    for (const auto& line : controls) EXPECT_NE(line.find(R"("rows":300)"), std::string::npos) << line;
    // At the top: row 0 on screen, row 250 not; after its text, the other way round.
    EXPECT_NE(controls[0].find("Content/0/Try 1 Time"), std::string::npos);
    // The name before the row's number and the slash after it keep other rows from matching:
    // "Content/0/" is not found in "Content/10/" or "Content/250/".
    EXPECT_EQ(controls[0].find("Content/250/"), std::string::npos);
    // Song 251 is shipped song 251 mod 18 (the 17th) in its 14th round.
    EXPECT_EQ(o.With({R"("event":"text","t":)", R"("name":"250/Name_txt","text":"Pocket Parade 14"})"}).size(), 1u);
    EXPECT_NE(controls[1].find("Content/250/Try 1 Time"), std::string::npos) << controls[1];
    EXPECT_EQ(controls[1].find("Content/0/"), std::string::npos);
    // A tap scrolls its row back in and presses it: the offer is shown.
    EXPECT_EQ(o.With({R"("event":"ad")", R"("call":"showOfferwall")"}).size(), 1u);
    EXPECT_NE(controls[2].find("Content/0/Try 1 Time"), std::string::npos);
    EXPECT_EQ(o.With({R"("name":"299/Week_txt","text":"WEEK )"}).size(), 1u);
    // A row the list does not have is not there to tap or read.
    Outcome beyond = Run(toTheList + "tap 300/Play\n", {"--content", content.string()});
    // Rows count from 0, so 299 is the last and 300 the first that does not exist. The refusal
    // names the script's own line, so its author can find it.
    EXPECT_EQ(beyond.code, 3);
    EXPECT_NE(beyond.err.find("tap 300/Play"), std::string::npos) << beyond.err;
    EXPECT_EQ(Run(toTheList + "text 300/Name_txt\n", {"--content", content.string()}).code, 3);
}

// Two runs with different limits close in on the moment when the start-up is given up: after 5 s
// the consent scene still waits, and within 12 s the game scene has come. Either run alone would
// also pass with a much shorter or a much longer time.
TEST_F(Script, AStartUpThatHangsLeadsOnAfterItsTimeWithoutAdverts) {
    Outcome short_ = Run("set GDPRSET 1\nad startup hang\nuntil-scene Prototype_Protrait 5\n", ToTheGameScene());
    EXPECT_EQ(short_.code, 3);
    EXPECT_NE(short_.err.find("still in Consent after 5 s"), std::string::npos) << short_.err;
    Outcome o = Run("set GDPRSET 1\nad startup hang\nuntil-scene Prototype_Protrait 12\n", ToTheGameScene());
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.With({R"("event":"log")", "going on without adverts"}).size(), 1u);
    EXPECT_TRUE(o.With({R"("call":"loadInterstitial")"}).empty()) << "no advert is touched";
}

// Three connects are expected: one at the start and one for each foreground. The second background
// and foreground follow each other without a wait, so even a return with no frame between them
// counts.
TEST_F(Script, TheAttributionConnectsAgainOnEveryReturnToTheForeground) {
    Outcome o = Run("wait 0.2\nbackground\nwait 1\nforeground\nbackground\nforeground\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_FALSE(TempFoldersLeft()) << "the fresh data folder is removed";
    EXPECT_EQ(o.With({R"("event":"attribution")", R"("sdkKey":"arrowduel-attribution")"}).size(), 3u);
}

// The run begins in the named scene, so one scene line is written and the consent scene is never
// passed, yet the advert service is still set up and the attribution still connects.
TEST_F(Script, StartingInAnotherSceneRunsTheAdvertStartUpFirst) {
    Outcome o = Run("wait 0.2\n", {"--scene", "Prototype_Protrait", "--fps", "30.5", "--seed", "4"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.With({R"("event":"scene")"}).size(), 1u);
    EXPECT_EQ(o.With({R"("call":"init")"}).size(), 4u);
    EXPECT_EQ(o.With({R"("event":"attribution")"}).size(), 1u);
    // One frame lasts 1000 / 30.5 = 32.8 ms, written as 33. A rate cut down to 30 would also give
    // 33, so what is pinned here is that the first scene is built within one frame of the given
    // rate.
    EXPECT_EQ(o.With({R"({"event":"scene","t":33,"name":"Prototype_Protrait"})"}).size(), 1u) << "frames of 1/30.5 s";
}

TEST_F(Script, TheBotPlaysASongAndItsHitsAndEndAreReportedWithTheSongTime) {
    Outcome o = Run("set-text gamemode storymode\nset Week 1\nautoplay on\nwait 120\n",
                    {"--scene", "Prototype_Protrait"});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto hits = o.With({R"({"event":"hit")", R"("judgement":)", R"("songTime":)"});
    // A lower bound on the hits keeps the check for no misses from passing on a song that never
    // started.
    EXPECT_GT(hits.size(), 20u);
    EXPECT_TRUE(o.With({R"({"event":"miss")"}).empty()) << "the bot misses nothing";
    const auto end = o.With({R"({"event":"end")", R"("result":"win")", R"("totalMissed":0)"});
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(o.With({R"("line":"Game mode : Story Mode")"}).size(), 1u);
}

// At half and at three times the scroll speed the bot, pressing on each
// note's beat, hits every note of the shipped song perfect: the speed moves
// no hit time.
TEST_F(Script, AtHalfAndThreeTimesTheScrollSpeedTheBotHitsEveryNotePerfect) {
    // The setting counts in tenths, so 5 is half speed and 30 is three times the speed.
    for (const char* tenths : {"5", "30"}) {
        SCOPED_TRACE(std::string("scroll speed ") + tenths);
        Outcome o = Run(std::string("set-text gamemode storymode\nset Week 1\nset @settings/scrollSpeed ") + tenths +
                            "\nautoplay on\nwait 120\n",
                        {"--scene", "Prototype_Protrait"});
        ASSERT_EQ(o.code, 0) << o.err;
        const auto hits = o.With({R"({"event":"hit")"});
        EXPECT_GT(hits.size(), 20u);
        // The hits judged perfect are counted against all hits, so the test needs no number of
        // notes for the song.
        EXPECT_EQ(o.With({R"({"event":"hit")", R"("judgement":"perfect")"}).size(), hits.size());
        EXPECT_TRUE(o.With({R"({"event":"miss")"}).empty());
        const auto end = o.With({R"({"event":"end")", R"("totalMissed":0)"});
        ASSERT_EQ(end.size(), 1u);
        // The end's own totals must agree with the hit lines counted above.
        EXPECT_EQ(end[0].find(R"("goodShot":0,"badShot":0)") != std::string::npos, true) << end[0];
    }
}

// The whole number after "key": in a line.
long Member(const std::string& line, const std::string& key) {
    // The start is the key's opening quote, and the three characters added to the key's length are
    // its two quotes and the colon. In {"t":267,"name" the text handed to atol begins at 267, and
    // it stops at the comma. A missing key gives -1, and only the first match in the line is read.
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atol(line.c_str() + at + key.size() + 3);
}

// Week 0's song won after a pause, replayed and won again, then replayed and
// left from the pause panel: an end for each decided song, none at a pause
// or for the song left, and song times on the music's clock.
TEST_F(Script, EachDecidedSongWritesOneEndAndSongTimesLeaveThePausesOut) {
    // Three rounds are played in one run. The first is paused for 5 s and won, the second is won
    // without a pause, and the third is left after 10 s, so only the first two may write an end.
    Outcome o = Run("set-text gamemode storymode\nset Week 0\nautoplay on\n"
                    "wait 31\ntap PauseGame\nwait 5\ntap ResumeGame\nwait 90\n"
                    "tap ReplayLevel\nwait 90\n"
                    "tap ReplayLevel\nwait 10\ntap PauseGame\nwait 1\ntap MainMenu\nuntil-scene Main 3\n",
                    {"--scene", "Prototype_Protrait"});
    ASSERT_EQ(o.code, 0) << o.err;
    // One scene line for the start and one for each of the two replays.
    ASSERT_EQ(o.With({R"("event":"scene","t")", "Prototype_Protrait"}).size(), 3u);
    const auto ends = o.With({R"({"event":"end")"});
    ASSERT_EQ(ends.size(), 2u) << "one for each song decided, none at the pause or for the song left";
    for (const auto& end : ends) EXPECT_NE(end.find(R"("result":"win")"), std::string::npos) << end;
    // The pause comes after 31 s and lasts 5 s, so any time up to 36000 ms would mean that the end
    // was written at the pause or during it.
    EXPECT_GT(Member(ends[0], "t"), 36000) << "the paused song's end comes when it ends";
    EXPECT_EQ(Member(ends[0], "songTime"), Member(ends[1], "songTime")) << "the pause is not part of the song";
    // The same notes at the same song times, with and without the pause.
    std::vector<long> songTimes;
    for (const auto& hit : o.With({R"({"event":"hit")"})) songTimes.push_back(Member(hit, "songTime"));
    // The number of notes is taken from the first end, not written down here. The hits of all
    // three rounds stand in one list, so the first two rounds are its first 2 * notes entries and
    // the rest belong to the round that was left.
    const long notes = Member(ends[0], "totalClicked");
    ASSERT_GT(notes, 20);
    ASSERT_GE(static_cast<long>(songTimes.size()), 2 * notes);
    const std::vector<long> first(songTimes.begin(), songTimes.begin() + notes),
        second(songTimes.begin() + notes, songTimes.begin() + 2 * notes);
    EXPECT_EQ(first, second);
    EXPECT_LT(first.back(), Member(ends[0], "songTime"));
}

// The retry key in the middle of a song: the song starts over at once, with
// no advert asked for, no end written for the song left, no coin paid for it.
TEST_F(Script, TheRetryKeyStartsTheSongOverWithNoAdvertNoEndAndNoCoins) {
    // The store is dumped just before the key and again half a second after it, so the balances on
    // both sides of the retry can be compared. The last wait lets the restarted song play to its
    // end.
    Outcome o = Run("set-text gamemode storymode\nset Week 0\nset coins 500\nautoplay on\n"
                    "wait 12\nstore\nkey `\nwait 0.5\nstore\nwait 90\n",
                    {"--scene", "Prototype_Protrait"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The piece ends inside the number on purpose: it matches the dump at 12 s and some
    // milliseconds. The balance and the other values set at the top were written long before that.
    const int retried = o.IndexOf(R"("event":"store","t":12)");
    ASSERT_GE(retried, 0);
    const auto scenes = o.With({R"("event":"scene","t")", "Prototype_Protrait"});
    ASSERT_EQ(scenes.size(), 2u) << "the game scene anew";
    const long before = Member(o.lines[static_cast<size_t>(retried)], "t");
    EXPECT_LT(Member(scenes[1], "t") - before, 100) << "at once, not after the pause panel's 0.7 s";
    // Looks at the lines from the dump up to the new scene's own line, the stretch in which an
    // advert for the retry would have been asked for.
    for (size_t i = static_cast<size_t>(retried); i < o.lines.size(); ++i) {
        if (o.lines[i] == scenes[1]) break;
        EXPECT_EQ(o.lines[i].find("showInterstitial"), std::string::npos) << o.lines[i];
    }
    const auto stores = o.With({R"("event":"store")", R"("values":)"});
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(Member(stores[0], "coins"), Member(stores[1], "coins")) << "the song left pays nothing";
    const auto ends = o.With({R"({"event":"end")"});
    ASSERT_EQ(ends.size(), 1u) << "only the song played to its end";
    // The same first notes at the same song times: the song from its start.
    const auto hits = o.With({R"({"event":"hit")"});
    ASSERT_FALSE(hits.empty());
    // The first hit later than the new scene's line belongs to the second round. Its song time has
    // to equal that of the very first hit, which it would not if the music had gone on from the
    // middle.
    long firstAfter = -1;
    for (const auto& hit : hits)
        if (Member(hit, "t") > Member(scenes[1], "t")) {
            firstAfter = Member(hit, "songTime");
            break;
        }
    EXPECT_EQ(firstAfter, Member(hits[0], "songTime"));
    EXPECT_EQ(Member(ends[0], "totalMissed"), 0);
}

// stats: the objects in play and the draw list of the last frame, the same
// from one run to the next but for the frame's own work in wall-clock ms.
TEST_F(Script, StatsSaysHowBigTheLastFrameWas) {
    // The same script is run twice for the comparison at the end. The first stats line stands at
    // the top, before any frame, the second is taken in the song and the third with the pause
    // panel open.
    const std::string script =
        "stats\nset-text gamemode storymode\nset Week 0\nautoplay on\nwait 0.1\ntap AgreeToGDPR\n"
        "until-scene Prototype_Protrait 3\nwait 20\nstats\ntap PauseGame\nstats\n";
    Outcome o = Run(script, ToTheGameScene());
    ASSERT_EQ(o.code, 0) << o.err;
    const auto stats = o.With({R"({"event":"stats")"});
    ASSERT_EQ(stats.size(), 3u);
    for (const auto& line : stats) {
        for (const char* key : {"objects", "activeObjects", "drawItems", "vertices"})
            EXPECT_GT(Member(line, key), 0) << key << ": " << line;
        // The active objects are a part of all objects, so they can be as many but never more.
        EXPECT_LE(Member(line, "activeObjects"), Member(line, "objects")) << line;
        EXPECT_NE(line.find(R"("frameMs":)"), std::string::npos) << line;
        EXPECT_EQ(line.back(), '}');
    }
    // The consent scene hides only the keyboard's focus frame (the frame and its four edges).
    EXPECT_EQ(Member(stats[0], "objects"), Member(stats[0], "activeObjects") + 5) << "the consent scene hides more";
    EXPECT_GT(Member(stats[1], "objects"), Member(stats[0], "objects"));
    EXPECT_LT(Member(stats[1], "activeObjects"), Member(stats[1], "objects")) << "the song's panels wait hidden";
    EXPECT_GT(Member(stats[2], "drawItems"), Member(stats[1], "drawItems")) << "the pause panel is drawn";
    // Cuts the line off at frameMs, the one member that depends on the machine. This holds only
    // while frameMs comes last: a member written after it would no longer be compared.
    auto withoutWork = [](std::string line) { return line.substr(0, line.find(R"(,"frameMs")")); };
    // Without this the second run would find the consent already stored, no panel would be shown,
    // and its tap on AgreeToGDPR would fail.
    fs::remove(tmp / "data" / "progress.sqlite");  // a first start again
    Outcome again = Run(script, ToTheGameScene());
    const auto statsAgain = again.With({R"({"event":"stats")"});
    ASSERT_EQ(statsAgain.size(), 3u);
    // The time of each line is compared too, so both runs have to reach every stats line in the
    // same frame.
    for (size_t i = 0; i < stats.size(); ++i) EXPECT_EQ(withoutWork(stats[i]), withoutWork(statsAgain[i]));
}

// The text asked for at the end does not exist and would give status 3 if the script went on.
// Status 0 therefore shows that the lines after the quit were never carried out.
TEST_F(Script, WhenTheGameQuitsItselfTheScriptEndsThere) {
    Outcome o = Run("wait 0.1\ntap AgreeToGDPR\nuntil-scene Main\nwait 0.5\ntap CloseHowToPlay\nwait 0.3\nkey Escape\n"
                    "wait 0.3\ntap QuitGame\n"
                    "wait 5\ntext NoSuchText\n");
    EXPECT_EQ(o.code, 0) << o.err;
    ASSERT_FALSE(o.lines.empty());
    EXPECT_EQ(o.With({R"({"event":"quit")"}).size(), 1u);
    EXPECT_EQ(o.IndexOf(R"({"event":"quit")"), static_cast<int>(o.lines.size()) - 1) << "nothing after it";
}

// One faulty script or set of flags, with what has to come of it. The name serves the messages
// only; says need only be a part of standard error, so the rest of the wording is free to change.
struct BadCase {
    const char* name;
    const char* script;
    std::vector<std::string> flags;
    // 2 for what is refused before anything runs, 3 for a line that fails once the game is
    // running.
    int code;
    const char* says;
};

// Takes the temporary folder and Run from Script and adds the case as its parameter, so each case
// has a folder of its own.
class ScriptFaults : public Script, public testing::WithParamInterface<BadCase> {};

TEST_P(ScriptFaults, AreRefusedWithTheirExitStatusAndAReason) {
    const BadCase& c = GetParam();
    Outcome o = Run(c.script, c.flags);
    EXPECT_EQ(o.code, c.code) << c.name << ": " << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.name << ": " << o.err;
    if (c.code == 2) {
        EXPECT_TRUE(o.lines.empty()) << c.name << ": refused before the first frame";
    }
    // Checked for both statuses: a run that fails half way has to clear up its folder as well.
    EXPECT_FALSE(TempFoldersLeft()) << c.name;
}

// Cases about flags carry the harmless script "wait 1", so that only the flag can be refused.
// Numbers have to be plain decimals: hex, exponents, a leading blank and a sign are each tried.
// The limits are tried just beyond their edge, with 86400.5 and 86401 against a day of 86400
// seconds, and with 4294967296, which is 2 to the power of 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFaults,
    testing::Values(BadCase{"unknown command", "wait 1\njump 3\n", {}, 2, "line 2: unknown command \"jump\""},
                    BadCase{"bad wait", "wait soon\n", {}, 2, "wait needs a number"},
                    BadCase{"bad real", "real soon\n", {}, 2, "real needs a number"},
                    BadCase{"unknown key", "key Hyperdrive\n", {}, 2, "no key called \"Hyperdrive\""},
                    BadCase{"set beyond 32 bits", "set coins 9999999999\n", {}, 2, "32 bits"},
                    BadCase{"ad without the scripted service", "ad rewarded no\n", {"--ads", "none"}, 2,
                            "--ads scripted"},
                    BadCase{"bad ad", "ad next maybe\n", {}, 2, "reward, fail or close"},
                    BadCase{"bad flag", "wait 1\n", {"--speed", "2"}, 2, "unknown argument --speed"},
                    BadCase{"bad fps", "wait 1\n", {"--fps", "0"}, 2, "--fps"},
                    BadCase{"hex fps", "wait 1\n", {"--fps", "0x3c"}, 2, "--fps"},
                    BadCase{"fps after a blank", "wait 1\n", {"--fps", " 60"}, 2, "--fps"},
                    BadCase{"fps with an exponent", "wait 1\n", {"--fps=6e1"}, 2, "--fps"},
                    BadCase{"seed with a sign", "wait 1\n", {"--seed", "+4"}, 2, "--seed"},
                    BadCase{"hex wait", "wait 0x10\n", {}, 2, "line 1: wait needs a number"},
                    BadCase{"wait with an exponent", "wait 1e1\n", {}, 2, "line 1: wait needs a number"},
                    BadCase{"set with two numbers", "set k 1 2\n", {}, 2, "line 1: set takes one whole number"},
                    BadCase{"set of a fraction", "set coins 2.5\n", {}, 2, "line 1: set needs a whole number"},
                    BadCase{"credit beyond 32 bits", "ad credit 99999999999 0\n", {}, 2, "line 1: ad credit needs"},
                    BadCase{"a lone credit beyond 32 bits", "ad credit 99999999999\n", {}, 2, "line 1: ad credit"},
                    BadCase{"negative credit", "ad credit -5 0\n", {}, 2, "line 1: ad credit needs"},
                    BadCase{"reward credits beyond 32 bits", "ad next reward 1 4294967296 0\n", {}, 2,
                            "line 1: ad next: CREDITS and TOTAL"},
                    BadCase{"hex delay", "ad next reward 0x1\n", {}, 2, "line 1: ad next: the delay"},
                    BadCase{"hex limit", "until-scene Main 0x10\n", {}, 2, "line 1: until-scene: the limit"},
                    BadCase{"wait past a day", "wait 86401\n", {}, 2, "line 1: wait needs a number"},
                    BadCase{"limit past the longest wait", "until-scene Main 86400.5\n", {}, 2,
                            "line 1: until-scene: the limit must be at most 86400 seconds"},
                    BadCase{"unknown scene", "wait 1\n", {"--scene", "Moon"}, 2, "no scene called \"Moon\""},
                    BadCase{"nothing to tap", "wait 0.1\ntap StartGame\n", {}, 3, "tap StartGame"},
                    BadCase{"no such text", "wait 0.1\ntext Score_txt\n", {}, 3, "text Score_txt"},
                    BadCase{"scene never comes", "until-scene Nowhere 1\n", {}, 3, "until-scene Nowhere"}));

// The first scene takes one frame and 0.25 s at 60 a second takes 15, so the store line comes
// after 16 frames: 16 * 16.67 = 266.7 ms, written as 267. The comma after the number in the piece
// keeps 2670 from matching.
TEST_F(Script, RealRunsFramesOnTheVirtualClockAsWaitDoes) {
    Outcome o = Run("real 0.25\nstore\n", ToTheGameScene());
    ASSERT_EQ(o.code, 0) << o.err;
    const int store = o.IndexOf(R"({"event":"store","t":267,)");
    EXPECT_GE(store, 0) << "a quarter of a second of frames after the first scene's, whatever the wall clock did";
}

// The test never writes missing.png, so the panel has to fill from the list even though neither
// icon can be loaded.
TEST_F(Script, TheTitlesMoreGamesPanelFillsFromTheListItIsGivenAndOpensTheFirstLink) {
    fs::path list = tmp / "games.json";
    std::ofstream(list) << R"json([{"Name":"Lane Runner","IconUrl":"missing.png","Link":"https://lanes.example/a"},
                              {"Name":"Beat Garden","IconUrl":"missing.png","Link":"javascript:alert(1)"}])json";
    Outcome o = Run("set @menu/howToPlaySeen 1\nreal 2\ntap OnMoreGamesClick\n",
                    {"--scene", "Main", "--more-games-url", web::FileAddress(list)});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto opened = o.With({R"("event":"url")"});
    // Exactly one address may be opened, and it must be the first entry's: the second entry's link
    // is not a web address and must not turn up.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("https://lanes.example/a"), std::string::npos) << opened[0];
}

// A key's name may hold a blank, as in "AC Back", and a number may follow the name, as in "D 120".
// In "key 5" the only word is the name itself and must not be taken for that number. Empty lines
// and comments after blanks are passed over.
TEST_F(Script, KeysByTheirSdlNamesAndCommentsAreRead) {
    Outcome o = Run("  # a comment after blanks\n\nkey Escape\nkey AC Back\nkey D 120\nkey Left 50\nkey 5\nkey `\nwait 0.2\n");
    EXPECT_EQ(o.code, 0) << o.err;
}

TEST_F(Script, AMissingFileIsSaid) {
    // Calls RunArgs directly, because Run would write the file first.
    Outcome o = RunArgs({"script", (tmp / "nothing.txt").string()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("cannot open"), std::string::npos);
}

// Before a script is read: a file over the cap (sparse, so the test writes
// nothing), a device that never ends, a folder.
TEST_F(Script, AFileThatCannotBeAScriptIsRefusedBeforeItIsRead) {
    const fs::path huge = tmp / "huge.txt";
    std::ofstream(huge) << "wait 1\n";
    fs::resize_file(huge, (std::uintmax_t(1) << 20) + 1);
    // Reading /dev/zero to its end would never return, so this case can pass only if the kind of
    // file is checked before the reading.
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {huge.string(), "more than a script may (1 MiB)"},
        {"/dev/zero", "not a regular file"},
        {tmp.string(), "not a regular file"},
    };
    for (const Case& c : cases) {
        Outcome o = RunArgs({"script", c.file});
        EXPECT_EQ(o.code, 2) << c.file;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.file << ": " << o.err;
        EXPECT_TRUE(o.lines.empty()) << c.file;
    }
    // One at the cap is read (and refused for its first line, not its size).
    fs::resize_file(huge, std::uintmax_t(1) << 20);
    Outcome atCap = RunArgs({"script", huge.string()});
    EXPECT_NE(atCap.err.find("line 2:"), std::string::npos) << atCap.err;
}

// Week 1's first song, played by the bot, won; the claim is paid only once
// its rewarded video has reported the reward, and the store shows it all.
TEST_F(Script, AWonSongPaysItsRewardAndTheClaimAfterAWatchedVideo) {
    // Claim is tapped twice. The first video is set to close early and must pay nothing but leave
    // the button there; the second is set to give the reward. The controls and the store are
    // listed last, after the payment.
    Outcome o = Run("# the hand-over of the week selector, and a balance of 5000\n"
                    "set-text gamemode storymode\n"
                    "set Week 1\n"
                    "set diff 0\n"
                    "set coins 5000\n"
                    "autoplay on\n"
                    "wait 100\n"
                    "text Title_txt\n"
                    "ad next close 1\n"
                    "tap Claim\n"
                    "wait 2\n"
                    "ad next reward 1\n"
                    "tap Claim\n"
                    "wait 8\n"
                    "text Coins_txt\n"
                    "controls\n"
                    "store\n",
                    {"--scene", "Prototype_Protrait"});
    ASSERT_EQ(o.code, 0) << o.err;
    ASSERT_EQ(o.With({R"("event":"end")", R"("result":"win")", R"("totalMissed":0)"}).size(), 1u);
    EXPECT_EQ(o.With({R"("event":"text")", R"("text":"YOU WIN!")"}).size(), 1u);
    // Every write of the balance, in order: the seed, the reward, the claim.
    std::vector<int> balances;
    for (const std::string& line : o.With({R"("event":"store")", R"("key":"coins")"})) {
        const size_t at = line.find(R"("value":)");
        ASSERT_NE(at, std::string::npos) << line;
        // The 8 characters skipped are "value": with its quotes and colon; atoi then reads up to
        // the next character that is no digit.
        balances.push_back(std::atoi(line.c_str() + at + 8));
    }
    // Three writes and no fourth. They are read by index below, so a different count stops the
    // test here.
    ASSERT_EQ(balances.size(), 3u) << "the closed video paid nothing";
    const int reward = balances[1] - 5000;
    EXPECT_GE(reward, 100);
    EXPECT_LE(reward, 299);
    // The claim adds four times the reward to the one already paid. With a reward of 100 the
    // balances would be 5000, 5100 and 5500, and Coins_txt would show 500.
    EXPECT_EQ(balances[2], 5000 + 5 * reward);
    EXPECT_EQ(o.With({R"("call":"showRewardedVideo")"}).size(), 2u);
    EXPECT_EQ(o.With({R"("event":"text")", R"("name":"Coins_txt")", "\"text\":\"" + std::to_string(5 * reward) + "\""})
                  .size(),
              1u);
    const auto controls = o.With({R"("event":"controls")"});
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].find("\"Claim\""), std::string::npos) << "claimed once: the control is gone";
    // The dump has "coins" followed directly by its number, while a write has it as the value of
    // "key", so only the final dump can match.
    EXPECT_EQ(o.With({R"("event":"store","t")", "\"coins\":" + std::to_string(5000 + 5 * reward)}).size(), 1u);
}

#ifdef ARROWDUEL_BINARY
TEST_F(Script, ASignalStopsTheRunAndRemovesItsDataFolder) {
    // Written before the fork, so the child only has to read it. The wait is far longer than the
    // test needs but under the longest one allowed, so the script is accepted and is still running
    // when the signal comes.
    const std::string file = File("wait 80000\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child becomes the real program, which inherits TMPDIR. If that fails it leaves by _exit,
    // so that none of the test process's own exit work is done twice.
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(ARROWDUEL_BINARY, ARROWDUEL_BINARY, "script", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the run has made its folder, then stop it.
    for (int i = 0; i < 500 && fs::is_empty(tmp / "tmp"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 500 rounds of 10 ms, about 5 s. Without this check a run that
    // never made a folder would pass the last check for the wrong reason.
    EXPECT_FALSE(fs::is_empty(tmp / "tmp"));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The run has to exit by itself: a process killed outright by the signal would not count as
    // exited and could not have removed its folder. The status is 128 + 15 = 143.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(TempFoldersLeft());
}

// No folder can be made anywhere (a read-only TMPDIR and /tmp; for root too,
// the run is kept from making folders): the one line says where and why.
TEST_F(Script, WithoutATemporaryFolderSaysWhereItCouldNotBeMade) {
#if !defined(__x86_64__)
    // The macro returns from the test, so nothing below runs on other machines.
    GTEST_SKIP() << "the filter that refuses folders is written for x86-64";
#endif
    const std::string file = File("wait 1\n");
    // The child's standard error comes back through this pipe. RunArgs cannot be used here,
    // because the filter below cannot be taken off again and would stay on the test process.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        std::freopen("/dev/null", "w", stdout);
        // The first two numbers of a jump's end are how many steps to skip on a match and
        // otherwise. Another architecture is allowed at once, since its call numbers differ. A
        // match on mkdir skips two steps and one on mkdirat skips one, both landing on the last
        // step, which answers "read-only file system"; every other call reaches the allow before
        // it.
        sock_filter refuseFolders[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdir, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdirat, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EROFS),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(refuseFolders)), refuseFolders};
        // The kernel takes a filter from a process without privileges only after it has given up
        // gaining new ones, so the order matters. Both settings last through execl. Status 126
        // tells a refused filter from 127, a program that could not be started.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(126);
        ::execl(ARROWDUEL_BINARY, ARROWDUEL_BINARY, "script", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buf[512];
    // Reads until the last writer is gone. The parent has closed its own write end above; with it
    // open, read would wait forever after the child's exit.
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(err[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, so a child with much to say cannot block on a full
    // pipe while we wait for it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << said;
    // The whole text is compared, so one line and nothing more may be written. TMPDIR is tried
    // before /tmp, and each is named with its own reason.
    EXPECT_EQ(said, "script: no temporary data folder can be made (" + (tmp / "tmp").string() +
                        ": Read-only file system; /tmp: Read-only file system)\n");
}
#endif

// A simfile of the player's own, written for the rules it meets on the way:
// a byte-order mark, CRLF, a comment, a title the font lacks with its
// transliteration, music named in another case, a tempo change, a stop
// after a note and a hold; its first note needs a lead-in of 1.46 s.
TEST_F(Script, AnImportedSongIsPlayedFromTheTitleThroughFreePlayToTheWinPanelEveryNotePerfect) {
    // The chart has 12 rows, one to a beat. The row 3000 only ends the hold begun by 2000, which
    // leaves 11 notes to press, the number counted in the hits and in the end below.
    const fs::path content = tmp / "content";
    testsongs::SimfileSong(content / "Songs" / "dawn", "song.sm",
                           "\xEF\xBB\xBF#TITLE:\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE6\xAD\x8C;\r\n"
                           "#TITLETRANSLIT:Yoake no Uta;\r\n#ARTIST:Tester;\r\n#MUSIC:Song.WAV;\r\n#OFFSET:-0.5;\r\n"
                           "#BPMS:0=120,\r\n8=180;\r\n#STOPS:4=0.25;\r\n"
                           "#NOTES:\r\n dance-single:\r\n:\r\nMedium:\r\n4:\r\n0,0,0,0,0:\r\n"
                           "1000\r\n0100\r\n0010\r\n0001\r\n,  // the hold and the stop\r\n"
                           "2000\r\n0100\r\n3000\r\n0001\r\n,\r\n1000\r\n0100\r\n0010\r\n0001\r\n;\r\n",
                           8);
    // The shipped songs take rows 0 to 17, so the imported one is row 18. It is tapped by its
    // operation instead, because typing narrows the list and its row may then have another number.
    Outcome o = Run("set GDPRSET 1\nset @menu/howToPlaySeen 1\nuntil-scene Main 12\nwait 0.1\ntap StartGame\n"
                    "until-scene GameModes 2\nwait 0.1\ntap StartFreePlayMode\nuntil-scene FreePlayMode 3\nwait 0.1\n"
                    "text 18/Name_txt\ntype Yoa\ntext Search_txt\ncontrols\ntap PlaySong:@song/dawn\nuntil-scene Prototype_Protrait 3\nwait 0.1\n"
                    "autoplay on\nwait 15\nstore\n",
                    {"--content", content.string()});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.With({"\"text\"", "18/Name_txt", "Yoake no Uta"}).size(), 1u);
    // Typing narrows the list to the song: no shipped row is left to press.
    EXPECT_EQ(o.With({"\"text\"", "Search_txt", "FIND: yoa"}).size(), 1u);
    // A shipped song stands for all the others here, and the next line shows that the imported one
    // is still there.
    EXPECT_TRUE(o.With({"PlaySong:First Steps"}).empty());
    EXPECT_FALSE(o.With({"PlaySong:@song/dawn"}).empty());
    EXPECT_EQ(o.With({"\"hit\"", "\"perfect\""}).size(), 11u);
    EXPECT_TRUE(o.With({"\"miss\""}).empty());
    // songTime is the music's own position: the first note at 0.5 s, the
    // one after the stop at 3.25 s, the last at 180 a minute at 5.75 s.
    EXPECT_EQ(o.With({"\"hit\"", "\"lane\":1", "\"songTime\":3250"}).size(), 1u);
    // At 120 a minute a beat lasts 0.5 s. Beat 5 comes at 0.5 + 5 * 0.5 + 0.25 for the stop = 3.25
    // s. Beat 8, where 180 begins, comes at 4.75 s, and three beats of a third of a second more
    // give 5.75 s for beat 11.
    EXPECT_EQ(o.With({"\"hit\"", "\"lane\":3", "\"songTime\":5750"}).size(), 1u);
    const auto end = o.With({"\"end\""});
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NE(end[0].find("\"result\":\"win\""), std::string::npos) << end[0];
    // The comma after 11 closes the number, so 110 would not match.
    EXPECT_NE(end[0].find("\"perfectShot\":11,"), std::string::npos) << end[0];
    EXPECT_FALSE(o.With({"@best/@song/dawn/0", "10001"}).empty()) << "the best is kept under the song's key";
}

// The list's preview is reported as it starts and stops, and `type` types
// into the open search field as a phone's keyboard would.
TEST_F(Script, ThePreviewsStartsAndStopsAreReportedAndTypeFillsTheOpenSearchField) {
    const fs::path content = tmp / "content";
    // Two songs of the player's own follow the 18 shipped ones, so alpha is row 18, the row whose
    // DiffRight is tapped first.
    testsongs::SimpleSong(content / "Songs" / "alpha", "Alpha", 2, 9);
    testsongs::SimpleSong(content / "Songs" / "beta", "Beta", 2, 9);
    Outcome o = Run("set GDPRSET 1\nwait 0.1\ntap 18/DiffRight\nwait 0.5\ntap SearchButton\ntype Bet\n"
                    "text Search_txt\ncontrols\ntap PlaySong:@song/beta\nuntil-scene Prototype_Protrait 3\n",
                    {"--content", content.string(), "--scene", "FreePlayMode"});
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<std::string> audio;
    // Cut from "call" on, so the times are left out. The whole list is then compared, which allows
    // one start and one stop in that order and no second preview.
    for (const std::string& line : o.With({R"("event":"audio")"})) audio.push_back(line.substr(line.find("\"call\"")));
    EXPECT_EQ(audio, (std::vector<std::string>{R"("call":"preview","song":"@song/alpha","fromMs":3000})",
                                               R"("call":"previewStop"})"}));
    // The typed Bet is shown in small letters. The quote after the underscore makes this the end
    // of the text, so no further letter was taken in.
    EXPECT_EQ(o.With({R"("event":"text")", R"("FIND: bet_")"}).size(), 1u);
    EXPECT_EQ(o.With({R"("event":"controls")", "PlaySong:@song/beta"}).size(), 1u);
    EXPECT_TRUE(o.With({R"("event":"controls")", "PlaySong:@song/alpha"}).empty()) << "the list narrowed to Beta";
}

}  // namespace
