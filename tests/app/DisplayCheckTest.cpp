// A display that takes the connection and never answers (a stale X socket
// something still listens on, a filtered TCP display) is found out within
// the check's wait, and the game then runs its headless demo instead of
// hanging in SDL's connect; Ctrl-C ends the window program at any moment of
// its start-up.
#include "../support/ChildEnvironment.h"
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testchild::Environment;
using testchild::ReadFile;
using namespace std::chrono_literals;
using app::DisplayAnswer;

// A display server stand-in listening on a socket of its own.
class FakeDisplay {
public:
    enum class Manner {
        Silent,      // never takes a connection off the queue: the kernel has connected it all the same
        Replies,     // reads the set-up and replies (a refusal, as to a client without credentials)
        HalfReplies, // replies with a header that promises more, then says nothing
        HangsUp,     // takes the connection and closes it
    };

    // A socket file at `path`, or an abstract socket of that name.
    static std::unique_ptr<FakeDisplay> Local(const std::string& path, Manner manner, bool abstract = false) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<FakeDisplay>(new FakeDisplay(fd, manner));
    }
    // TCP on 127.0.0.1, at the port of an X display number (6000 + n).
    static std::unique_ptr<FakeDisplay> Tcp(int display, Manner manner) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + display));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<FakeDisplay>(new FakeDisplay(fd, manner));
    }
    // ":N", the abstract socket of /tmp/.X11-unix/XN (how libxcb reaches a
    // local display first), for the first N from 900 on that is free.
    static std::unique_ptr<FakeDisplay> AnyLocal(Manner manner, int& display) {
        for (display = 900; display < 999; ++display) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
            if (fs::exists(path)) continue;
            if (auto d = Local(path, manner, true)) return d;
        }
        return nullptr;
    }
    // The first display number from 300 on whose TCP port is free.
    static std::unique_ptr<FakeDisplay> AnyTcp(Manner manner, int& display) {
        for (display = 300; display < 900; ++display)
            if (auto d = Tcp(display, manner)) return d;
        return nullptr;
    }

    ~FakeDisplay() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        const char byte = 0;
        [[maybe_unused]] auto n = ::write(stop_[1], &byte, 1);
        if (thread_.joinable()) thread_.join();
        for (int fd : accepted_) ::close(fd);
        ::close(listener_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    // Waits (at most `bound`) until `count` connections were taken.
    bool WaitForConnections(int count, std::chrono::seconds bound) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, bound, [&] { return static_cast<int>(accepted_.size()) >= count; });
    }

private:
    FakeDisplay(int listener, Manner manner) : listener_(listener), manner_(manner) {
        [[maybe_unused]] int made = ::pipe2(stop_, O_CLOEXEC);
        if (manner_ != Manner::Silent) thread_ = std::thread([this] { Serve(); });
    }

    void Serve() {
        for (;;) {
            pollfd p[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) continue;
            if (p[1].revents) return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            if (manner_ == Manner::HangsUp) {
                ::close(fd);
                continue;
            }
            // The fixed part of a set-up reply: "failed", no reason, 11.0,
            // and (for the half reply) 100 words still to come.
            const unsigned char more = manner_ == Manner::HalfReplies ? 100 : 0;
            const unsigned char reply[8] = {0, 0, 11, 0, 0, 0, more, 0};
            pollfd in{fd, POLLIN, 0};
            unsigned char request[64];
            if (::poll(&in, 1, 5000) > 0 && ::recv(fd, request, sizeof request, 0) > 0)
                [[maybe_unused]] auto sent = ::send(fd, reply, sizeof reply, MSG_NOSIGNAL);
            std::lock_guard<std::mutex> hold(lock_);
            accepted_.push_back(fd);
            changed_.notify_all();
        }
    }

    int listener_;
    Manner manner_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<int> accepted_;
};
using Manner = FakeDisplay::Manner;

// A short wait for the table: a silent display costs this much.
constexpr auto kWait = 300ms;

TEST(DisplayCheck, TellsADisplayThatAnswersFromOneThatIsSilentOrNotThere) {
    app::TempFolder folder("arrowduel-display");
    ASSERT_TRUE(folder.Ok());
    struct Case {
        const char* name;
        Manner manner;
        DisplayAnswer answer;
    };
    const Case cases[] = {
        {"a server that replies", Manner::Replies, DisplayAnswer::Answers},
        {"a listener that never takes the connection", Manner::Silent, DisplayAnswer::Silent},
        {"a server that takes it and never replies in full", Manner::HalfReplies, DisplayAnswer::Answers},
        {"a server that hangs up", Manner::HangsUp, DisplayAnswer::Unreachable},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Path() / ("X" + std::to_string(n++))).string();
        auto local = FakeDisplay::Local(path, c.manner);
        ASSERT_TRUE(local);
        EXPECT_EQ(app::CheckXDisplay(path, kWait), c.answer) << "a socket's path";
        EXPECT_EQ(app::CheckXDisplay(path + ".0", kWait), c.answer) << "a socket's path and a screen";
        int display = 0;
        auto tcp = FakeDisplay::AnyTcp(c.manner, display);
        ASSERT_TRUE(tcp);
        for (const std::string& name : {"127.0.0.1:" + std::to_string(display),
                                        "tcp/127.0.0.1:" + std::to_string(display) + ".0",
                                        "[127.0.0.1]:" + std::to_string(display)})
            EXPECT_EQ(app::CheckXDisplay(name, kWait), c.answer) << name;
        auto abstract = FakeDisplay::AnyLocal(c.manner, display);
        ASSERT_TRUE(abstract);
        EXPECT_EQ(app::CheckXDisplay(":" + std::to_string(display), kWait), c.answer);
        EXPECT_EQ(app::CheckXDisplay("unix:" + std::to_string(display) + ".0", kWait), c.answer);
        auto wayland = FakeDisplay::Local((folder.Path() / ("wayland-" + std::to_string(n))).string(), c.manner);
        ASSERT_TRUE(wayland);
        EXPECT_EQ(app::CheckWaylandDisplay("wayland-" + std::to_string(n), folder.Path().string(), kWait), c.answer);
    }
    for (const std::string& nothing :
         {(folder.Path() / "none").string(), std::string("not a display"), std::string(":abc")})
        EXPECT_EQ(app::CheckXDisplay(nothing, kWait), DisplayAnswer::Unreachable) << nothing;
    EXPECT_EQ(app::CheckWaylandDisplay("wayland-0", "", kWait), DisplayAnswer::Unreachable) << "no runtime folder";
}

// ---- The programs ----------------------------------------------------------------------------

class Started {
public:
    Started(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& folder)
        : output_(folder / "stdout.txt"), errors_(folder / "stderr.txt") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        std::vector<char*> envp;
        for (auto& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Started() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);  // it hung: the test has failed already
            ::waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0) ::close(pidfd_);
    }
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Waits for the end, at most `bound`; false when it is still running.
    bool Ended(std::chrono::seconds bound) {
        if (pid_ <= 0 || pidfd_ < 0) return false;
        pollfd p{pidfd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(bound).count())) <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return false;
        status_ = status;
        return true;
    }
    int Status() const { return status_; }
    std::string Output() const { return ReadFile(output_); }
    std::string Errors() const { return ReadFile(errors_); }

private:
    fs::path output_, errors_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int status_ = -1;
};

// Far longer than the check's 2 s and the demo's run: only a hang exceeds it.
constexpr auto kHang = 60s;

TEST(DisplayCheck, BothProgramsRunTheHeadlessDemoWhenTheDisplayIsSilent) {
    app::TempFolder folder("arrowduel-display-run");
    ASSERT_TRUE(folder.Ok());
    int localNumber = 0, tcpNumber = 0;
    auto local = FakeDisplay::AnyLocal(Manner::Silent, localNumber);
    auto tcp = FakeDisplay::AnyTcp(Manner::Silent, tcpNumber);
    ASSERT_TRUE(local && tcp);
    const std::string socket = ":" + std::to_string(localNumber);
    const std::string data = (folder.Path() / "data").string();
    for (const std::string& program : {std::string(ARROWDUEL_BINARY), std::string(ARROWDUEL_WINDOW_BINARY)}) {
        for (const std::string& display : {socket, "127.0.0.1:" + std::to_string(tcpNumber)}) {
            SCOPED_TRACE(fs::path(program).filename().string() + " on " + display);
            Started run(program, {"--data", data}, Environment({"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}),
                        folder.Path());
            ASSERT_TRUE(run.Running());
            ASSERT_TRUE(run.Ended(kHang)) << "still waiting for the display";
            EXPECT_TRUE(WIFEXITED(run.Status()) && WEXITSTATUS(run.Status()) == 0) << run.Errors();
            const std::string out = run.Output();
            EXPECT_EQ(out.rfind("No window can be opened (DISPLAY=" + display +
                                    " does not answer within 2 s): running the headless demo instead.\n",
                                0),
                      0u)
                << out;
            EXPECT_NE(out.find("Headless demo:"), std::string::npos) << out;
            EXPECT_NE(out.find("Result: "), std::string::npos) << out;
        }
        Started shot(program, {"--screenshot", (folder.Path() / "shot.png").string(), "--data", data},
                     Environment({"DISPLAY=" + socket}), folder.Path());
        ASSERT_TRUE(shot.Ended(kHang));
        EXPECT_TRUE(WIFEXITED(shot.Status()) && WEXITSTATUS(shot.Status()) == 1);
        EXPECT_NE(shot.Errors().find("--screenshot needs a window (DISPLAY=" + socket + " does not answer"),
                  std::string::npos)
            << shot.Errors();
    }
}

// Without a runtime folder no Wayland display can be found; the window
// program says in its own one line that no display can be reached, with no
// line of a display library's ahead of it.
TEST(DisplayCheck, TheWindowProgramSaysInOneLineThatNoDisplayCanBeReached) {
    app::TempFolder folder("arrowduel-display-none");
    ASSERT_TRUE(folder.Ok());
    const std::string nowhere = (folder.Path() / "no-such-display").string();
    struct Case {
        std::string variable, says;
    };
    const Case cases[] = {
        {"DISPLAY=" + nowhere, "DISPLAY=" + nowhere},
        {"WAYLAND_DISPLAY=wayland-0", "WAYLAND_DISPLAY=wayland-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        std::vector<std::string> env;
        for (const std::string& entry : Environment({c.variable, "SDL_AUDIODRIVER=dummy"}))
            if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(entry);
        Started run(ARROWDUEL_WINDOW_BINARY, {"--data", (folder.Path() / "data").string()}, env, folder.Path());
        ASSERT_TRUE(run.Ended(kHang));
        EXPECT_TRUE(WIFEXITED(run.Status()) && WEXITSTATUS(run.Status()) == 0) << run.Errors();
        EXPECT_EQ(run.Errors(), "");
        EXPECT_EQ(run.Output().rfind("No window can be opened (no display can be reached at " + c.says +
                                         "): running the headless demo instead.\n",
                                     0),
                  0u)
            << run.Output();
    }
}

TEST(DisplayCheck, CtrlCEndsTheWindowProgramWhileItsDisplayConnectWaits) {
    app::TempFolder folder("arrowduel-display-stop");
    ASSERT_TRUE(folder.Ok());
    // Answers the check, then leaves SDL's connect waiting for the rest of its reply.
    int number = 0;
    auto display = FakeDisplay::AnyLocal(Manner::HalfReplies, number);
    ASSERT_TRUE(display);
    const std::string socket = ":" + std::to_string(number);
    int connections = 0;
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Started run(ARROWDUEL_WINDOW_BINARY, {"--data", (folder.Path() / "data").string()},
                    Environment({"DISPLAY=" + socket, "SDL_AUDIODRIVER=dummy"}), folder.Path());
        ASSERT_TRUE(run.Running());
        connections += 2;  // the check's, then SDL's
        ASSERT_TRUE(display->WaitForConnections(connections, kHang)) << run.Errors();
        ASSERT_EQ(::kill(run.Pid(), signal), 0);
        ASSERT_TRUE(run.Ended(kHang)) << "the signal was not heard";
        EXPECT_TRUE(WIFSIGNALED(run.Status()) && WTERMSIG(run.Status()) == signal) << "status " << run.Status();
    }
}

}  // namespace
