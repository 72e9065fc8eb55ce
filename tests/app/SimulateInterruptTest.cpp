// `arrowduel simulate` stopped by SIGINT or SIGTERM removes its temporary
// folder, as it does on a normal exit, and then ends by the signal; one that
// cannot write its temporary folder says so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A long chart the bot plays whole (lanes in turn, each lane every 480 ms):
// more hit lines than a pipe holds, so a run whose output is not read cannot
// end before the signal reaches it. (Notes closer in one lane would be missed,
// the song lost within seconds, and the run could end before the signal.)
std::string ManyNotes() {
    std::string entries;
    for (int i = 0; i < 4000; ++i)
        entries += (i ? "," : "") + ("[" + std::to_string(2000 + 120 * i) + ", " + std::to_string(i % 4) + ", 0]");
    return R"({"song": {"song": "many", "notes": [{"mustHitSection": true, "sectionNotes": [)" + entries + "]}]}}";
}

class SimulateInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(SimulateInterrupt, RemovesItsTemporaryFolderAndEndsByTheSignal) {
    const int signal = GetParam();
    const fs::path tmp = fs::temp_directory_path() / ("arrowduel-interrupt-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(signal));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const fs::path chart = tmp / "chart.json";
    std::ofstream(chart) << ManyNotes();

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {ARROWDUEL_BINARY, "simulate",          "--chart",   chart.string(),
                                     "--autoplay",     "--audio-seconds", "500"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"TMPDIR=" + tmp.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, ARROWDUEL_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The first hit line: the run is under way, its folder made.
    FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, lines));
    EXPECT_NE(std::string(line).find("\"event\":\"hit\""), std::string::npos) << line;
    int madeFolders = 0;
    for (auto& entry : fs::directory_iterator(tmp))
        madeFolders += entry.path().filename().string().rfind("arrowduel-simulate-", 0) == 0;
    EXPECT_EQ(madeFolders, 1);

    ASSERT_EQ(::kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::fclose(lines);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    for (auto& entry : fs::directory_iterator(tmp))
        EXPECT_NE(entry.path().filename().string().rfind("arrowduel-simulate-", 0), 0u) << entry.path() << " stayed";
    fs::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(Signals, SimulateInterrupt, ::testing::Values(SIGINT, SIGTERM));

}  // namespace

// A temporary folder that takes no more bytes (a full disk; a file size limit
// of 0 fails every write, for root too) is named as such, in one line, not
// taken for a week without a chart.
TEST(SimulateTemporaryFolder, ThatCannotBeWrittenIsNamedInOneLine) {
    const fs::path tmp = fs::temp_directory_path() / ("arrowduel-full-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const fs::path chart = tmp / "chart.json";
    std::ofstream(chart) << ManyNotes();

    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const std::string tmpdir = "TMPDIR=" + tmp.string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, not kills
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        ::putenv(const_cast<char*>(tmpdir.c_str()));
        ::execl(ARROWDUEL_BINARY, ARROWDUEL_BINARY, "simulate", "--chart", chart.c_str(), "--autoplay",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("simulate: the temporary folder " + (tmp / "arrowduel-simulate-").string()), std::string::npos)
        << said;
    EXPECT_NE(said.find("cannot be written (File too large)"), std::string::npos) << said;
    for (auto& entry : fs::directory_iterator(tmp))
        EXPECT_NE(entry.path().filename().string().rfind("arrowduel-simulate-", 0), 0u) << entry.path() << " stayed";
    fs::remove_all(tmp);
}
