// The more-games panel against a real local HTTP server that plays hostile,
// through the curl service. Frames run on the virtual clock while the
// transfers take real time, so each case runs frames until the panel has
// settled, bounded by a real-time limit far above the time-outs set here.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HostileServer.h"
#include "MoreGamesRig.h"
#include "Pictures.h"
#include "backends/web/CurlWeb.h"
#include "engine/ObjectFwd.h"

namespace {

using game::Demo;
using testing_moregames::MoreGamesRig;
using testing_web::HostileServer;
using testing_web::MakePicture;
using testing_web::PngClaiming;

// The panel runs here on the curl service, whose transfers take real time, against a server
// started for the test. Bounds shrinks the limits, and OpenAndSettle turns frames until the panel
// reaches a final state. The rig is declared last so that it goes first, before the curl service
// and the server that it uses.
class MoreGamesOverHttp : public ::testing::Test {
protected:
    HostileServer server;
    headless::HeadlessRenderer pictures;
    web::CurlWeb curl{&pictures};
    std::unique_ptr<MoreGamesRig> rig;

    // The time-outs of 300 and 400 ms keep the slow cases far below the 15 s allowed for settling.
    // Both size limits are 64 * 1024 = 65,536 bytes, small enough for the oversized bodies to pass
    // them early, yet large enough for the test pictures.
    static data::MoreGamesSettings Bounds(const std::string& url) {
        data::MoreGamesSettings s;
        s.serverUrl = url;
        s.connectTimeoutMs = 300;
        s.listTimeoutMs = 400;
        s.iconTimeoutMs = 400;
        s.maxListBytes = 64 * 1024;
        s.maxIconBytes = 64 * 1024;
        s.maxIconSide = 256;
        return s;
    }

    // Opens the panel on `url` and runs frames until it settles.
    void OpenAndSettle(const std::string& url) {
        rig = std::make_unique<MoreGamesRig>(curl, Bounds(url));
        rig->Open();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The short sleep gives the transfer real time between frames, which would otherwise run
        // through on the virtual clock. The loop can also end on the deadline, so the state is
        // asserted after it. A steady clock is used because changes to the system time do not move
        // it.
        while (!rig->Settled() && std::chrono::steady_clock::now() < until) {
            rig->run->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(rig->Settled());
    }
};

// An answer that is turned down, for its status, its size or its redirect, ends in NoList. An
// answer that does not come in time ends in Hidden: at one byte a second, the 400 ms for the list
// run out long before a body is complete. In both states a press opens nothing.
TEST_F(MoreGamesOverHttp, EveryHostileListEndsInASoundStateWithBoundedMemory) {
    struct Case {
        const char* name;
        std::string path;
        Demo::State state;
    };
    const Case cases[] = {
        {"a 404 whose body is a list", "/error-list", Demo::State::NoList},
        {"a 100 MB body", "/huge", Demo::State::NoList},
        {"a 100 MB body without a length", "/huge-chunked", Demo::State::NoList},
        {"a body that never ends", "/never-ends", Demo::State::NoList},
        {"one byte a second", "/trickle", Demo::State::Hidden},
        {"headers, then silence", "/silent", Demo::State::Hidden},
        {"a redirect to a file", "/to-file", Demo::State::NoList},
        {"a redirect to ftp", "/to-ftp", Demo::State::NoList},
        {"endless redirects", "/loop", Demo::State::NoList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndSettle(server.Url(c.path));
        EXPECT_EQ(rig->demo()->state(), c.state);
        EXPECT_EQ(engine::ActiveSelf(rig->panel()), c.state != Demo::State::Hidden);
        if (c.state == Demo::State::NoList) {
            EXPECT_TRUE(rig->ShowsWaitingPicture());
        }
        rig->Press();
        EXPECT_TRUE(rig->urls.opened.empty());
    }
    // One curl service has run all the cases, so this single check after the loop covers the
    // largest body of any of them.
    EXPECT_LE(curl.LargestBodyAccepted(), 64u * 1024);
}

// The port number comes from the system rather than being fixed, so the test does not depend on a
// certain port being free on the machine.
TEST_F(MoreGamesOverHttp, ARefusedConnectionHidesThePanel) {
    httplib::Server probe;
    int port = probe.bind_to_any_port("127.0.0.1");
    probe.stop();
    OpenAndSettle("http://127.0.0.1:" + std::to_string(port) + "/games.json");
    EXPECT_EQ(rig->demo()->state(), Demo::State::Hidden);
    EXPECT_FALSE(engine::ActiveSelf(rig->panel()));
}

// Each entry fails in its own way except good.png, and each failure costs only that game its icon:
// the list is still shown and all five games stay. The first entry pairs a bad icon with a refused
// link, so the button shows the default icon and pressing it opens nothing.
TEST_F(MoreGamesOverHttp, BadIconsGetTheDefaultIconAndBadLinksAreRefused) {
    const std::string good = MakePicture(32, 32);
    server.Serve("good.png", "image/png", good);
    server.Serve("cut.png", "image/png", good.substr(0, good.size() / 2));
    // 60000 by 60000 is 3.6 billion pixels, about 14.4 GB at four bytes each, while maxIconSide
    // here is 256. The claimed size has to be judged before any memory is taken for the pixels.
    server.Serve("bomb.png", "image/png", PngClaiming(60000, 60000));
    const std::string list = server.Serve("games.json", "application/json", R"json([
        {"Name":"Lane Runner","IconUrl":"bomb.png","Link":"javascript:alert(document.cookie)"},
        {"Name":"Beat Garden","IconUrl":"cut.png","Link":"https://garden.example/"},
        {"Name":"Echo Drift","IconUrl":"good.png","Link":"file:///etc/passwd"},
        {"Name":"Tone Tower","IconUrl":"/never-ends","Link":"https://tower.example/"},
        {"Name":"Pulse Path","IconUrl":"/redirect?to=file:///etc/passwd","Link":"https://path.example/"}])json");
    OpenAndSettle(list);
    EXPECT_EQ(rig->demo()->state(), Demo::State::Shown);
    const auto& games = *rig->demo()->allGames;
    ASSERT_EQ(games.size(), 5u);
    EXPECT_TRUE(rig->ShowsDefaultIcon());
    EXPECT_EQ(games[1].Icon, rig->demo()->defaultIcon);
    ASSERT_TRUE(games[2].Icon && games[2].Icon->texture);
    EXPECT_EQ(games[2].Icon->texture->Width(), 32);
    EXPECT_EQ(games[3].Icon, rig->demo()->defaultIcon);
    EXPECT_EQ(games[4].Icon, rig->demo()->defaultIcon);
    // The press looks at the first game only. The https links further down do not stand in for its
    // refused link.
    rig->Press();
    EXPECT_TRUE(rig->urls.opened.empty());
    EXPECT_TRUE(rig->run->log().Contains("refused"));
    EXPECT_LE(curl.LargestBodyAccepted(), 64u * 1024);
}

// The server sends headers and then nothing, so the transfer is still open when the scene is left.
// Frames go on running afterwards because the worker stops in real time, not at the moment of
// leaving.
TEST_F(MoreGamesOverHttp, LeavingTheSceneEndsTheTransferAndTheWorker) {
    rig = std::make_unique<MoreGamesRig>(curl, Bounds(server.Url("/silent")));
    rig->Open();
    rig->run->RunFrames(5);
    // Without this check the test would also pass if no worker had ever started.
    ASSERT_TRUE(curl.WorkerRunning());
    rig->Leave();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (curl.WorkerRunning() && std::chrono::steady_clock::now() < until) {
        rig->run->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(curl.WorkerRunning());
    rig.reset();
}

}  // namespace
