// settings.json in the data folder: read by the bounded reader (a pipe or a
// device never holds the start up), with or without a byte-order mark, and
// every value held to what it may be: a value refused says so in one line
// and the setting keeps its default.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "data/Settings.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and removes it afterwards. The fixture has the same
// name as the function that builds the path, so file() has to call that one with its data::
// prefix.
class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() {
        // The process id and the test's name keep test programs running at the same time out of
        // each other's folders.
        folder = fs::temp_directory_path() / ("settings-file-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise bring old files
        // into the test.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SettingsFile() override { fs::remove_all(folder); }
    fs::path file() const { return data::SettingsFile(folder); }
    fs::path folder;
};

TEST_F(SettingsFile, AFileThatIsNoSmallRegularFileIsIgnoredInOneLineWithoutWaiting) {
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {{"pipe", "not a regular file"},
                          {"zero", "leads outside its folder"},
                          {"huge", "more than a settings file may (1 MiB)"},
                          {"folder", "not a regular file"}};
    for (const Case& c : cases) {
        // The case before may have left a pipe, a link or a folder under this name; remove_all
        // takes each of them, and for a link only the link itself.
        fs::remove_all(file());
        const std::string kind = c.name;
        // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain
        // open would hang the test.
        if (kind == "pipe") ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
        if (kind == "zero") fs::create_symlink("/dev/zero", file());
        if (kind == "huge") {
            std::ofstream(file()) << "{}";
            // One byte past the limit: 1048576 + 1. Resizing gives the file that length without
            // writing a megabyte of text.
            fs::resize_file(file(), (1u << 20) + 1);
        }
        if (kind == "folder") fs::create_directories(file());
        data::Settings s;
        std::vector<std::string> problems;
        EXPECT_FALSE(data::ReadSettingsFile(file(), s, &problems)) << c.name;
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].find(file().string()), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        // The settings passed in are left at their defaults when the file is refused.
        EXPECT_EQ(s.ads.rewardedVideoSeconds, data::Settings{}.ads.rewardedVideoSeconds);
    }
}

TEST_F(SettingsFile, AByteOrderMarkIsAccepted) {
    // The three bytes of the UTF-8 mark come before the opening brace. The brace is no hex digit,
    // so it ends the \xBF escape and isn't taken into it.
    std::ofstream(file(), std::ios::binary) << "\xEF\xBB\xBF{\"ads\": {\"rewardedVideoSeconds\": 10}}";
    data::Settings s;
    std::vector<std::string> problems;
    EXPECT_TRUE(data::ReadSettingsFile(file(), s, &problems));
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(s.ads.rewardedVideoSeconds, 10);
}

TEST(SettingsValues, ANumberOrSceneOutOfRangeKeepsItsDefaultWithOneLine) {
    struct Case {
        const char* json;
        const char* says;  // "" when the value is taken
        // Looks at the one setting the case is about, after the read.
        std::function<bool(const data::Settings&)> holds;
    };
    // Most refused values are compared with these defaults and not with numbers written out, so
    // those checks follow a changed default. The lambdas hold a reference to d, which outlives
    // them.
    const data::Settings d;
    // The limits are checked on the number as written: 3000000000 doesn't fit a 32-bit integer,
    // yet the message names it in full, so it can't have been narrowed first. A fraction for a
    // whole-number setting is refused, not rounded, and a scene must be one that consent may lead
    // to, which "Consent" itself is not.
    const Case cases[] = {
        {R"({"ads": {"rewardedVideoSeconds": 1e308}})", "ads.rewardedVideoSeconds is 1e+308, outside 0.1 to 600; 15 is used",
         [&](const data::Settings& s) { return s.ads.rewardedVideoSeconds == d.ads.rewardedVideoSeconds; }},
        {R"({"ads": {"rewardedVideoSeconds": 0}})", "outside 0.1 to 600",
         [&](const data::Settings& s) { return s.ads.rewardedVideoSeconds == d.ads.rewardedVideoSeconds; }},
        {R"({"ads": {"offerTaskSeconds": 2.5}})", "",
         [](const data::Settings& s) { return s.ads.offerTaskSeconds == 2.5; }},
        {R"({"ads": {"startupTimeoutSeconds": -1}})", "ads.startupTimeoutSeconds is -1, outside 0 to 600",
         [&](const data::Settings& s) { return s.ads.startupTimeoutSeconds == d.ads.startupTimeoutSeconds; }},
        {R"({"rating": {"minEvents": 3000000000}})", "rating.minEvents is 3000000000, outside 0 to 1000000",
         [&](const data::Settings& s) { return s.rating.minEvents == d.rating.minEvents; }},
        {R"({"rating": {"minEvents": 2.5}})", "rating.minEvents is 2.5, not a whole number",
         [&](const data::Settings& s) { return s.rating.minEvents == d.rating.minEvents; }},
        {R"({"moreGames": {"maxIconSide": 100000}})", "moreGames.maxIconSide is 100000, outside 1 to 8192",
         [&](const data::Settings& s) { return s.moreGames.maxIconSide == d.moreGames.maxIconSide; }},
        {R"({"moreGames": {"connectTimeoutMs": 0}})", "moreGames.connectTimeoutMs is 0, outside 1 to 600000",
         [&](const data::Settings& s) { return s.moreGames.connectTimeoutMs == d.moreGames.connectTimeoutMs; }},
        {R"({"consent": {"nextScene": "Consent"}})", "consent.nextScene \"Consent\" is not a scene the consent may lead to; \"Main\" is used",
         [](const data::Settings& s) { return s.consent.nextScene == "Main"; }},
        {R"({"consent": {"nextScene": "Nowhere"}})", "consent.nextScene \"Nowhere\" is not a scene",
         [](const data::Settings& s) { return s.consent.nextScene == "Main"; }},
        {R"({"consent": {"nextScene": "StoryMode"}})", "",
         [](const data::Settings& s) { return s.consent.nextScene == "StoryMode"; }},
    };
    for (const Case& c : cases) {
        data::Settings s;
        std::vector<std::string> problems;
        // A refused value doesn't fail the read: the result is still true, and the refusal shows
        // only in problems and in the kept default.
        EXPECT_TRUE(data::ReadSettings(c.json, s, &problems)) << c.json;
        EXPECT_TRUE(c.holds(s)) << c.json;
        if (*c.says == '\0') {
            // The message after << is built only when the expectation fails, so problems[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(problems.empty()) << c.json << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    }
}

}  // namespace
