// The runs that make a temporary folder (`simulate`, `script` without
// --data) work whatever TMPDIR holds: a folder that is not there, or a file,
// sends them to /tmp rather than ending them.
#include "app/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A fixture makes a scratch folder under /tmp holding a subfolder and a plain file, and each
// TMPDIR value in a table is resolved against it. One test sets the value in this process and
// constructs the temporary folder directly. The other starts the game binary with the value in the
// child's environment only, then checks its exit status and the events it printed.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for the scope (unset for std::nullopt), then puts it back.
class TmpdirAs {
public:
    explicit TmpdirAs(const std::optional<std::string>& value) {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        if (value) ::setenv("TMPDIR", value->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    ~TmpdirAs() {
        if (saved_) ::setenv("TMPDIR", saved_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> saved_;
};

struct Place {
    const char* name;
    // nullopt means unset, which is a different case from set but empty.
    std::optional<std::string> tmpdir;  // relative to the test's own folder
    bool underTmp;                      // the folder is made under /tmp
};

const std::vector<Place>& Places() {
    static const std::vector<Place> places = {
        {"a folder", std::string("folder"), false},
        {"a folder that is not there", std::string("none/deeper"), true},
        {"a file", std::string("file"), true},
        {"empty", std::string(""), true},
        {"unset", std::nullopt, true},
    };
    return places;
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array, and root is taken
        // from it only after the call.
        char pattern[] = "/tmp/arrowduel-tempfolder-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "folder");
        std::ofstream(root / "file") << "not a folder";
    }
    void TearDown() override {
        // With an error_code a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::optional<std::string> Tmpdir(const Place& p) const {
        // An empty value is passed through as it is: joined to root it would name the root folder,
        // which exists, and the case would no longer test an empty TMPDIR.
        if (!p.tmpdir || p.tmpdir->empty()) return p.tmpdir;
        return (root / *p.tmpdir).string();
    }
    fs::path root;
};

TEST_F(TempFolderTest, IsMadeUnderTmpdirOrElseUnderTmp) {
    for (const Place& p : Places()) {
        SCOPED_TRACE(p.name);
        TmpdirAs as(Tmpdir(p));
        // Declared outside the inner block so the path can still be checked once the folder object
        // is destroyed.
        fs::path made;
        {
            app::TempFolder folder("arrowduel-tempfolder-test");
            ASSERT_TRUE(folder.Ok()) << folder.Error();
            made = folder.Path();
            EXPECT_TRUE(fs::is_directory(made));
            EXPECT_EQ(made.parent_path(), p.underTmp ? fs::path("/tmp") : root / "folder");
            EXPECT_EQ(folder.Error(), "");
        }
        EXPECT_FALSE(fs::exists(made)) << "removed with the object";
    }
}

// ---- The runs ------------------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Finished {
    // The -1 remains when the spawn fails; WIFEXITED is false for it, so the callers' checks fail
    // too.
    int status = -1;  // raw wait status
    std::string output, errors;
};

Finished RunGame(const std::vector<std::string>& args, const std::optional<std::string>& tmpdir, const fs::path& folder) {
    std::vector<std::string> env;
    // The inherited TMPDIR is dropped, so nullopt leaves the child without one and a given value
    // is not a second entry.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    if (tmpdir) env.push_back("TMPDIR=" + *tmpdir);
    // These pointers lead into env's strings, so env must be complete before they are taken and
    // must outlive the spawn call.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {ARROWDUEL_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_TRUNC clears the previous run's text, since every run in a test writes to the same two
    // files.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    Finished f;
    const int spawned = posix_spawn(&child, ARROWDUEL_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return f;
    ::waitpid(child, &f.status, 0);
    // Read only after waitpid, when the child has finished writing.
    f.output = ReadFile(out);
    f.errors = ReadFile(err);
    return f;
}

TEST_F(TempFolderTest, SimulateAndAScriptWithoutDataRunWhateverTmpdirHolds) {
    const fs::path chart = root / "chart.json";
    // The temporary stream closes at the end of the statement, so the chart is on disk before the
    // child starts.
    std::ofstream(chart) << R"({"song": {"song": "t", "notes": [{"mustHitSection": true, "sectionNotes": )"
                            R"([[1000, 0, 0], [1500, 1, 0]]}]}})";
    const fs::path script = root / "play.txt";
    std::ofstream(script) << "store\nwait 0.5\n";
    for (const Place& p : Places()) {
        SCOPED_TRACE(p.name);
        Finished simulate =
            RunGame({"simulate", "--chart", chart.string(), "--audio-seconds", "3", "--autoplay"}, Tmpdir(p), root);
        EXPECT_TRUE(WIFEXITED(simulate.status) && WEXITSTATUS(simulate.status) == 0)
            << "status " << simulate.status << ": " << simulate.errors;
        // The last note is at 1500 ms and the audio lasts 3 s, so the end event shows the song was
        // played through.
        EXPECT_NE(simulate.output.find(R"("event":"end")"), std::string::npos) << simulate.output;
        Finished played = RunGame({"script", script.string()}, Tmpdir(p), root);
        EXPECT_TRUE(WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0)
            << "status " << played.status << ": " << played.errors;
        EXPECT_NE(played.output.find(R"("event":"store")"), std::string::npos) << played.output;
    }
}

}  // namespace
