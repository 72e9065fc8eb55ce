// `arrowduel` runs everything that needs no window itself and hands a run
// that wants one to arrowduel-window beside it: the same arguments, the same
// environment, and that program's exit status. Started without SDL, it still
// reads SDL's key names and decodes pictures when a run asks for them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "../support/ChildEnvironment.h"
#include "app/TempFolder.h"

// Starts real programs as child processes and judges them by exit status, by what they wrote and
// by the files they leave. RunProgram does the spawning and waiting; Installed lays out a folder
// with the game and, if wanted, a shell script in the window program's place. That script leaves
// window-ran.txt, so the file's content proves what was handed over and its absence proves that
// nothing was. The last two tests run ARROWDUEL_BINARY where it was built instead, with a
// temporary folder for their files.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testchild::Environment;
using testchild::ReadFile;

// A status of -1 covers both a program that could not be started and one ended by a signal; no
// test expects it, so either fails the status check.
struct Finished {
    int status = -1;     // the exit status, -1 when it did not exit
    std::string output;  // what it wrote on standard output
    std::string errors;  // and on standard error
};

// Sends the child's two streams to files in the folder, waits for its end and reads them back.
// With files a child that writes a lot cannot block on a full pipe while this side waits. A second
// run in the same folder truncates the first one's files.
Finished RunProgram(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
             const fs::path& folder) {
    const fs::path output = folder / "stdout.txt", errors = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The first word is the program's own path, by the convention for argv[0]. The list must be
    // complete before the pointers below are taken, since growing it could move the strings.
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // posix_spawn wants pointers to non-const characters, which the const parameter cannot give.
    // The copy has to live until the spawn returns.
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    Finished out;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. There is no child to wait for
    // then, so the result keeps its -1.
    if (spawned != 0) return out;
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, hence the WIFEXITED test before it.
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) out.status = WEXITSTATUS(status);
    out.output = ReadFile(output);
    out.errors = ReadFile(errors);
    return out;
}

// A folder holding `arrowduel` (the one built, linked in) and, when asked, a
// stand-in arrowduel-window that writes down how it was started and exits 7.
class Installed {
public:
    explicit Installed(bool withWindow) : folder_("arrowduel-handover") {
        std::error_code error;
        // A hard link costs no copying but cannot cross file systems; when the temporary folder is
        // on another one, the binary is copied.
        fs::create_hard_link(ARROWDUEL_BINARY, Game(), error);
        if (error) fs::copy_file(ARROWDUEL_BINARY, Game());
        if (!withWindow) return;
        // The temporary stream closes at the end of the statement, so the script is fully written
        // before anything runs it. It notes its own path, then each argument in brackets, so that
        // "two words" passed as one argument shows as [two words] and not as two lines.
        std::ofstream(Window()) << "#!/bin/sh\n"
                                   "{ printf '%s\\n' \"$0\"\n"
                                   "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                                   "  printf 'probe=%s\\n' \"$ARROWDUEL_HANDOVER_PROBE\"\n"
                                   "} > \"$(dirname \"$0\")/window-ran.txt\"\n"
                                   "exit 7\n";
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started.
        fs::permissions(Window(), fs::perms::owner_all);
    }
    fs::path Folder() const { return folder_.Path(); }
    fs::path Game() const { return Folder() / "arrowduel"; }
    fs::path Window() const { return Folder() / "arrowduel-window"; }
    fs::path WindowRecord() const { return Folder() / "window-ran.txt"; }

private:
    app::TempFolder folder_;
};

TEST(HandOver, AWindowRunGoesToTheWindowProgramWithTheSameArgumentsAndEnvironment) {
    // Any of the three says there is a display to open a window on.
    for (const char* display : {"DISPLAY=:42", "WAYLAND_DISPLAY=wayland-9", "SDL_VIDEODRIVER=offscreen"}) {
        SCOPED_TRACE(display);
        // A new folder for each display setting, so a record left by one round cannot pass for the
        // next one's.
        Installed installed(true);
        ASSERT_FALSE(installed.Folder().empty());
        const std::vector<std::string> args = {"--scene", "Main",      "--fps=30", "--content",
                                                 "two words", "--data", "a \"quoted\" dir"};
        Finished run = RunProgram(installed.Game(), args, Environment({display, "ARROWDUEL_HANDOVER_PROBE=kept"}),
                           installed.Folder());
        EXPECT_EQ(run.status, 7) << run.errors;  // the window program's own status
        // Compared whole: the first line shows the program was started by its full path beside the
        // game, and the probe line that an environment variable came through.
        EXPECT_EQ(ReadFile(installed.WindowRecord()), installed.Window().string() +
                                                          "\n[--scene]\n[Main]\n[--fps=30]\n[--content]\n[two words]\n[--data]\n"
                                                          "[a \"quoted\" dir]\nprobe=kept\n");
    }
}

// The window script is installed in these cases too, so a wrong hand-over would succeed, leave its
// record and exit with 7, which none of the cases expects.
TEST(HandOver, RunsThatNeedNoWindowStayInArrowDuel) {
    struct Case {
        std::vector<std::string> args;
        // Whether DISPLAY is passed to the child. The one case without it asks for a screenshot
        // and must fail with status 1.
        bool display;
        int status;
        std::string says;  // on standard error
    };
    const std::vector<Case> cases = {
        {{"--help"}, true, 0, ""},
        {{"simulate", "--help"}, true, 0, ""},
        {{"script", "--help"}, true, 0, ""},
        {{"--no-such-flag"}, true, 2, "--no-such-flag"},
        {{"--headless", "--frames", "1", "--ads", "none", "--data", "DATA"}, true, 0, ""},
        {{"--screenshot", "shot.png", "--data", "DATA"}, false, 1, "needs a display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Installed installed(true);
        std::vector<std::string> args = c.args;
        // The table is written before the folder exists, so DATA holds its place until the path is
        // known. Only an argument that is exactly DATA is replaced.
        for (auto& a : args)
            if (a == "DATA") a = (installed.Folder() / "data").string();
        Finished run = RunProgram(installed.Game(), args, Environment(c.display ? std::vector<std::string>{"DISPLAY=:42"}
                                                                         : std::vector<std::string>{}),
                           installed.Folder());
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(installed.WindowRecord()));
    }
}

TEST(HandOver, AMissingWindowProgramIsSaidInOneLine) {
    Installed installed(false);
    Finished run = RunProgram(installed.Game(), {"--scene", "Main"}, Environment({"DISPLAY=:42"}), installed.Folder());
    EXPECT_EQ(run.status, 1);
    // rfind from position 0 can match only at the start, so this checks how the message begins,
    // full path included.
    EXPECT_EQ(run.errors.rfind("arrowduel: the window needs " + installed.Window().string(), 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

// The real window program, built beside arrowduel: the hand-over opens the
// window and the screenshot is written.
TEST(HandOver, TheBuiltWindowProgramTakesAScreenshot) {
    app::TempFolder folder("arrowduel-handover-shot");
    const fs::path shot = folder.Path() / "shot.png";
    Finished run = RunProgram(ARROWDUEL_BINARY,
                       {"--screenshot", shot.string(), "--frames", "2", "--data", (folder.Path() / "data").string()},
                       Environment({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}), folder.Path());
    EXPECT_EQ(run.status, 0) << run.errors;
    // file_size throws for a file that does not exist, so that case is turned into a size of 0 and
    // fails as an ordinary expectation.
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 0u) << run.errors;
}

TEST(HandOver, AScriptRunHeadlessStillReadsKeyNamesAndDecodesTheMoreGamesIcons) {
    app::TempFolder folder("arrowduel-handover-script");
    const fs::path script = folder.Path() / "play.txt";
    // The title's more-games button fetches the shipped list's icons (PNG and JPEG).
    std::ofstream(script) << "set @menu/howToPlaySeen 1\nreal 2\ntap OnMoreGamesClick\nkey Escape\nkey AC Back 20\nwait 0.1\n";
    const std::vector<std::string> args = {"script", script.string(), "--scene", "Main", "--data",
                                           (folder.Path() / "data").string()};
    Finished run = RunProgram(ARROWDUEL_BINARY, args, Environment({}), folder.Path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find(R"("event":"url")"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("not loaded"), std::string::npos) << run.output;

    // Opening the file again truncates it, so the second run reads this one line and nothing of
    // the first script.
    std::ofstream(script) << "key NoSuchKey\n";
    run = RunProgram(ARROWDUEL_BINARY, {"script", script.string()}, Environment({}), folder.Path());
    // The same status as an unknown flag gives: 2 for a request that cannot be understood, against
    // 1 for a display or window program that is not there.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("there is no key called \"NoSuchKey\""), std::string::npos) << run.errors;
}

}  // namespace
