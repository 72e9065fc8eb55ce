// The more-games tool makes each listed game's page from the list: the
// shipped pages are what it writes, a name or line with markup in it is
// shown as text, and a link outside the pages folder is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a page the tool failed to write shows up as
// a difference or a missing heading, not as a crash.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MoreGamesTool : public ::testing::Test {
protected:
    // The process id keeps two test programs running at once out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("arrowduel-moregames-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& list) {
        // The stream is a temporary, closed at the end of this statement, so the whole list is on
        // disk before the tool starts. Passing the list by file also keeps its quotes and brackets
        // away from the shell.
        std::ofstream(dir / "games.json") << list;
        const std::string command = std::string(MOREGAMES_PATH) + " '" + dir.string() + "' >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        // The raw result packs exit status and signal together. A tool that was killed gives -1,
        // which no real exit status (0 to 255) can equal.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(MoreGamesTool, WritesTheShippedPagesFromTheShippedList) {
    const fs::path shipped = fs::path(ARROWDUEL_CONTENT_DIR) / "MoreGames";
    ASSERT_EQ(Run(Read(shipped / "games.json")), 0);
    // Counted so that an empty pages folder fails below instead of passing with nothing compared.
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(shipped / "pages")) {
        ++pages;
        EXPECT_EQ(Read(dir / "pages" / entry.path().filename()), Read(entry.path())) << entry.path().filename();
    }
    EXPECT_GT(pages, 0);
}

TEST_F(MoreGamesTool, ShowsMarkupInANameOrLineAsText) {
    // The JSON escapes \" are undone when the list is read, so the tool sees plain quotes and must
    // turn them into &quot; itself.
    ASSERT_EQ(Run(R"([{"Name": "Lane <b>Runner</b>", "Description": "Fast & \"loud\"",
                       "IconUrl": "icons/lane-runner.png", "Link": "pages/lane-runner.html"}])"),
              0);
    const std::string page = Read(dir / "pages" / "lane-runner.html");
    EXPECT_NE(page.find("<h1>Lane &lt;b&gt;Runner&lt;/b&gt;</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>Fast &amp; &quot;loud&quot;</p>"), std::string::npos) << page;
}

TEST_F(MoreGamesTool, RefusesWhatItCannotMakeAndWritesNothingOutside) {
    // Each case breaks one thing and keeps the rest well formed, so a refusal can be traced to the
    // reason in why.
    struct Case {
        const char* why;
        const char* icon;
        const char* link;
    } cases[] = {
        {"a link out of the pages folder", "icons/lane-runner.png", "pages/../../escaped.html"},
        {"a link elsewhere", "icons/lane-runner.png", "/tmp/escaped.html"},
        {"a page that is not a page", "icons/lane-runner.png", "pages/lane-runner.sh"},
        {"an icon it has no picture of", "icons/other-game.png", "pages/other-game.html"},
    };
    for (const Case& c : cases) {
        const std::string list = std::string(R"([{"Name": "X", "Description": "Y", "IconUrl": ")") + c.icon +
                                  R"(", "Link": ")" + c.link + R"("}])";
        EXPECT_NE(Run(list), 0) << c.why;
    }
    // From dir/pages the first link climbs twice, to dir and then to its parent, so this is where
    // its page would have landed.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.html"));
    EXPECT_NE(Run("[{\"Name\": \"X\"}]"), 0) << "a game without its fields";
    EXPECT_NE(Run("{\"not\": \"a list\"}"), 0);
}

}  // namespace
