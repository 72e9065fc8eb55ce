// The web backends: picture headers and decoding, addresses, and the curl
// service against a local server that plays hostile, and the scripted
// service keeping to the same rules; the libraries they open on demand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "HostileServer.h"
#include "Pictures.h"
#include "backends/OnDemandLibrary.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/media/PictureDecoder.h"
#include "backends/web/Addresses.h"
#include "backends/web/CurlWeb.h"
#include "backends/web/ScriptedWeb.h"

namespace {

using platform::WebLimits;
using platform::WebResult;
using testing_web::HostileServer;
using testing_web::JpegClaiming;
using testing_web::MakePicture;
using testing_web::PngClaiming;

// ---- Libraries opened on demand ---------------------------------------------------

TEST(OnDemandLibrary, FindsItsCallsAndSaysWhatIsMissing) {
    // decltype does not evaluate its operand, so this gives exactly the pointer type of strlen
    // without calling it, and Find can be handed a variable that the test then calls.
    decltype(&std::strlen) length = nullptr;
    backends::OnDemandLibrary libc("libc.so.6");
    libc.Find("strlen", length);
    ASSERT_TRUE(libc.Unavailable().empty()) << libc.Unavailable();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);

    // A call the library lacks makes it unavailable, whatever is found after it.
    decltype(&std::strlen) missing = length;
    // The variable starts out holding a real address, so the null expected below shows that a
    // failed Find overwrites what was there before.
    libc.Find("arrowduel_no_such_call", missing);
    libc.Find("strlen", length);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(libc.Unavailable(), "the library has no arrowduel_no_such_call");

    backends::OnDemandLibrary none("libarrowduel-no-such-library.so.0");
    // Nothing throws when a library cannot be opened: Find leaves null in the pointer, and the
    // reason is read from Unavailable afterwards.
    none.Find("strlen", length);
    EXPECT_EQ(length, nullptr);
    // rfind with position 0 tests for a prefix. The text inside the bracket is not compared, as
    // the system's loader words it in its own way.
    EXPECT_EQ(none.Unavailable().rfind("libarrowduel-no-such-library.so.0 cannot be loaded (", 0), 0u)
        << none.Unavailable();
}

// ---- Pictures -------------------------------------------------------------------

TEST(PictureDecoder, DecodesPngAndJpegWithinTheirLimitsAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        const char* because;  // part of the error
    };
    const std::string png = MakePicture(6, 4);
    // The side limit is 256, so 300 x 200 fails on its width alone and so does 5000 x 10. Twenty
    // bytes of a PNG hold the signature (8), the chunk length and type (8) and the width (4), so
    // the height is missing. The GIF needs its explicit length of 10, since a plain literal would
    // end at the first zero byte.
    const Case cases[] = {
        {"png", png, true, ""},
        {"jpeg", MakePicture(10, 7, true), true, ""},
        {"truncated png", png.substr(0, png.size() / 2), false, "cannot be decoded"},
        {"png larger than allowed", PngClaiming(300, 200), false, "300 x 200 pixels refused"},
        {"png claiming a huge size", PngClaiming(40000, 30000), false, "refused"},
        {"jpeg larger than allowed", JpegClaiming(5000, 10), false, "5000 x 10 pixels refused"},
        {"png of zero width", PngClaiming(0, 4), false, "refused"},
        {"png cut inside its header", png.substr(0, 20), false, "refused"},
        {"jpeg start only", std::string("\xFF\xD8\xFF", 3), false, "refused"},
        {"gif", std::string("GIF89a\x10\x00\x10\x00", 10), false, "not a PNG or JPEG"},
        {"text", "[{\"Name\":\"x\"}]", false, "not a PNG or JPEG"},
        {"empty", "", false, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each case, so that a message left by an earlier refusal cannot satisfy
        // the check below.
        std::string error;
        auto decoded = media::DecodePicture(c.bytes, 256, error);
        ASSERT_EQ(decoded.has_value(), c.decodes) << error;
        if (c.decodes) {
            // Four bytes a pixel with no padding between rows: 6 x 4 must give 96. The cast makes
            // the whole product size_t instead of int.
            EXPECT_EQ(decoded->rgba.size(), static_cast<size_t>(decoded->width) * decoded->height * 4);
        } else {
            EXPECT_NE(error.find(c.because), std::string::npos) << error;
        }
    }
    std::string error;
    auto decoded = media::DecodePicture(png, 256, error);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 6);
    EXPECT_EQ(decoded->height, 4);
    // The gradient's top-right pixel: full red, no green, and opaque.
    const unsigned char* topRight = decoded->rgba.data() + 5 * 4;
    // The sixth pixel of row 0 starts at byte 20, in the order red, green, blue, alpha. Exact
    // values can be expected because PNG is lossless; a JPEG would need a tolerance.
    EXPECT_EQ(topRight[0], 255);
    EXPECT_EQ(topRight[1], 0);
    EXPECT_EQ(topRight[3], 255);
}

// ---- Addresses --------------------------------------------------------------------

TEST(Addresses, ResolvesReferencesAgainstTheListsAddress) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // An empty result means the reference is refused. The base loses everything after its last
    // slash, so games.json gives way to icons/a.png, and "../" then removes list/. In
    // "pages/../../secret" the first ".." undoes pages and the second leaves MoreGames, giving
    // /opt/game/secret. A reference that starts with "//" borrows the scheme of an http base but
    // is refused from a file base. The scheme is put in lower case while the host keeps its
    // letters.
    const Case cases[] = {
        {"http://127.0.0.1:8080/list/games.json", "icons/a.png", "http://127.0.0.1:8080/list/icons/a.png"},
        {"http://127.0.0.1:8080/list/games.json", "/b.png", "http://127.0.0.1:8080/b.png"},
        {"http://127.0.0.1:8080/list/games.json", "../c.png", "http://127.0.0.1:8080/c.png"},
        {"http://127.0.0.1:8080/list/games.json", "HTTPS://Example.com/x", "https://Example.com/x"},
        {"http://127.0.0.1:8080/list/games.json", "javascript:alert(1)", ""},
        {"http://127.0.0.1:8080/list/games.json", "//other.example/x.png", "http://other.example/x.png"},
        {"file:///opt/game/MoreGames/games.json", "//other.example/x.png", ""},
        {"file:///opt/game/MoreGames/games.json", "icons/a.png", "file:///opt/game/MoreGames/icons/a.png"},
        {"file:///opt/game/MoreGames/games.json", "pages/../../secret", "file:///opt/game/secret"},
        {"", "https://example.com/a b", "https://example.com/a%20b"},
        {"", "relative/without/base", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(web::ResolveAddress(c.base, c.reference), c.expected);
    }
}

TEST(Addresses, FileAddressesAreAbsoluteAndEscaped) {
    EXPECT_EQ(web::FileAddress("/opt/arrow duel/MoreGames/games.json"),
              "file:///opt/arrow%20duel/MoreGames/games.json");
    // A relative path must come out absolute, with an empty host and hence three slashes. The rest
    // depends on the folder the test runs in, so the prefix is all that is compared.
    std::string relative = web::FileAddress("content/games.json");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
}

// ---- The curl service ---------------------------------------------------------------------

// Polls a request, as frames would, until it is done or `seconds` of real
// time have passed (far longer than any time-out the tests set).
bool Finish(platform::WebRequest& request, double seconds = 10) {
    // The steady clock is used because a change to the system time cannot stretch or cut the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone()) {
        // The request is asked before the clock is read, so one that is already done succeeds even
        // with no time left.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Short bounds, so that the hostile cases end in a few hundred milliseconds.
WebLimits TestLimits() {
    // The total allows 100 ms more than the connection. Tests that need a transfer to stay open,
    // or a smaller cap, change their own copy.
    WebLimits l;
    l.connectTimeoutMs = 300;
    l.totalTimeoutMs = 400;
    l.maxBytes = 64 * 1024;
    l.maxRedirects = 3;
    l.maxImageSide = 256;
    return l;
}

class CurlWebTest : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed in reverse, so the curl service ends
    // its work before the server it talks to and the renderer it points at are gone.
    headless::HeadlessRenderer renderer;
    HostileServer server;
    web::CurlWeb curl{&renderer};

    // A port on 127.0.0.1 that nothing listens on.
    static std::string RefusingAddress() {
        // The system picks a free port, which avoids a fixed number that another program on the
        // machine might be using.
        httplib::Server probe;
        int port = probe.bind_to_any_port("127.0.0.1");
        return "http://127.0.0.1:" + std::to_string(port) + "/games.json";  // closed with the probe
    }
};

// A FIFO in place of a file, opened for writing when the test ends: a reader
// still waiting in open() for a writer is let go, so that a failing test ends.
class Fifo {
public:
    // The parameter has been moved from by the time the body runs, so mkfifo must be given path_.
    // It fails if the name already exists, which the test learns from Made().
    explicit Fifo(std::filesystem::path path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0644) == 0; }
    ~Fifo() {
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the call fails at
        // once when nobody is reading, and otherwise succeeds and wakes the reader, which then
        // sees the end of the file on close. After a normal run the folder is already deleted and
        // the open simply fails.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    bool Made() const { return made_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

TEST_F(CurlWebTest, TextAnswersEndSoundlyWithinTheirBounds) {
    const std::string list = R"([{"Name":"Lane Runner","IconUrl":"a.png","Link":"https://example.com/"}])";
    const std::string listUrl = server.Serve("games.json", "application/json", list);
    auto dir = std::filesystem::temp_directory_path() / "arrowduel-web-test";
    // An earlier run that stopped at an ASSERT leaves its folder behind, and the links and the
    // FIFO cannot be made over existing names. remove_all deletes links themselves, not what they
    // point to.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a folder");
    // Each unnamed stream is closed at the end of its statement, so the bytes are on file before a
    // request reads them.
    std::ofstream(dir / "games.json") << list;
    std::ofstream(dir / "two words.json") << list;
    // One byte over the cap, 65537 against 65536, to test the exact edge.
    std::ofstream(dir / "large.json") << std::string(TestLimits().maxBytes + 1, ' ');
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    std::filesystem::create_symlink("games.json", dir / "link.json");
    // As a local, this is destroyed before the fixture's curl service, so a worker stuck opening
    // the FIFO is released before the service waits for it to finish.
    Fifo fifo(dir / "fifo.json");
    ASSERT_TRUE(fifo.Made());
    const std::string fileList = web::FileAddress(dir / "games.json");

    struct Case {
        std::string name, url;
        WebResult result;
        // An upper bound, not an exact count: how much of an endless body arrives before the
        // refusal varies from run to run.
        size_t mostAccepted;
    };
    const size_t cap = TestLimits().maxBytes;
    // NetworkError stands for no complete answer: a missing file, a refused connection or a
    // time-out. BadAnswer stands for one that is refused, whether for its status, size, scheme or
    // kind of file. A size known beforehand is refused with 0 bytes accepted, while an unannounced
    // one may fill the cap first.
    const Case cases[] = {
        {"a list", listUrl, WebResult::Success, list.size()},
        {"a list in a file", fileList, WebResult::Success, list.size()},
        {"a file that is not there", web::FileAddress(dir / "none.json"), WebResult::NetworkError, 0},
        {"a file with an escaped name", web::FileAddress(dir / "two words.json"), WebResult::Success, list.size()},
        {"a link to the list", web::FileAddress(dir / "link.json"), WebResult::Success, list.size()},
        {"the list at localhost", "file://localhost" + fileList.substr(7), WebResult::Success, list.size()},
        {"a FIFO no one writes to", web::FileAddress(dir / "fifo.json"), WebResult::BadAnswer, 0},
        {"a link to /dev/zero", web::FileAddress(dir / "zero.json"), WebResult::BadAnswer, 0},
        {"a folder", web::FileAddress(dir / "a folder"), WebResult::BadAnswer, 0},
        {"a file over the cap", web::FileAddress(dir / "large.json"), WebResult::BadAnswer, 0},
        {"a file on another machine", "file://elsewhere.example" + fileList.substr(7), WebResult::BadAnswer, 0},
        {"a 404 whose body is a list", server.Url("/error-list"), WebResult::BadAnswer, 0},
        {"a missing page", server.Url("/files/none.json"), WebResult::BadAnswer, 0},
        {"100 MB announced", server.Url("/huge"), WebResult::BadAnswer, 0},
        {"100 MB unannounced", server.Url("/huge-chunked"), WebResult::BadAnswer, cap},
        {"a body that never ends", server.Url("/never-ends"), WebResult::BadAnswer, cap},
        {"one byte a second", server.Url("/trickle"), WebResult::NetworkError, 8},
        {"headers then silence", server.Url("/silent"), WebResult::NetworkError, 0},
        {"a redirect to a file", server.Url("/to-file"), WebResult::BadAnswer, 0},
        {"a redirect to ftp", server.Url("/to-ftp"), WebResult::BadAnswer, 0},
        {"endless redirects", server.Url("/loop"), WebResult::BadAnswer, 0},
        {"a redirect to the list", server.Url("/redirect?to=/files/games.json"), WebResult::Success, list.size()},
        {"a refused connection", RefusingAddress(), WebResult::NetworkError, 0},
        {"an address of another scheme", "ftp://127.0.0.1/games.json", WebResult::BadAnswer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = curl.GetText(c.url, TestLimits());
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        EXPECT_LE(request->BytesAccepted(), c.mostAccepted);
        if (c.result == WebResult::Success) {
            EXPECT_EQ(request->Text(), list);
            EXPECT_EQ(request->Error(), "");
        } else {
            // Even when part of a body was accepted, as with the unannounced 100 MB, none of it
            // may be handed out as text.
            EXPECT_EQ(request->Text(), "");
            EXPECT_NE(request->Error(), "");
        }
    }
    EXPECT_LE(curl.LargestBodyAccepted(), cap);
    std::filesystem::remove_all(dir);
}

TEST_F(CurlWebTest, PicturesBecomeTexturesOnlyWhenTheyAreSmallPngOrJpeg) {
    const std::string png = MakePicture(12, 8);
    struct Case {
        std::string name, url;
        WebResult result;
    };
    // Cutting 20 bytes removes the 12-byte end chunk and 8 bytes of the chunk before it, so the
    // header still reads well and the decoding has to fail. At 30000 x 30000 the pixels would take
    // 3.6 GB at four bytes each, so that picture must be refused from its header.
    const Case cases[] = {
        {"png", server.Serve("a.png", "image/png", png), WebResult::Success},
        {"jpeg", server.Serve("b.jpg", "image/jpeg", MakePicture(12, 8, true)), WebResult::Success},
        {"truncated png", server.Serve("cut.png", "image/png", png.substr(0, png.size() - 20)),
         WebResult::BadAnswer},
        {"huge dimensions", server.Serve("bomb.png", "image/png", PngClaiming(30000, 30000)), WebResult::BadAnswer},
        {"a text", server.Serve("list.json", "application/json", "[]"), WebResult::BadAnswer},
        {"a missing picture", server.Url("/files/none.png"), WebResult::BadAnswer},
        {"a body that never ends", server.Url("/never-ends"), WebResult::BadAnswer},
        {"one byte a second", server.Url("/trickle"), WebResult::NetworkError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = curl.GetTexture(c.url, TestLimits());
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        if (c.result == WebResult::Success) {
            ASSERT_TRUE(request->GetTexture());
            // Twelve is not a multiple of the 8-pixel blocks of a JPEG, so this also shows that
            // the width is not rounded up.
            EXPECT_EQ(request->GetTexture()->Width(), 12);
            EXPECT_EQ(request->GetTexture()->Height(), 8);
        } else {
            EXPECT_FALSE(request->GetTexture());
        }
    }
}

TEST_F(CurlWebTest, ADestroyedRequestEndsItsTransferAndTheWorkerLeaves) {
    WebLimits patient = TestLimits();
    patient.totalTimeoutMs = 60000;  // only the cancel can end it
    // This transfer gets headers and then nothing, so it holds the worker while the second request
    // waits behind it.
    auto first = curl.GetText(server.Url("/silent"), patient);
    auto second = curl.GetText(server.Serve("g.json", "application/json", "[]"), patient);
    ASSERT_TRUE(curl.WorkerRunning());
    first.reset();  // the scene is left while the first transfer runs
    // Finish gives up after 10 seconds, far below the 60 allowed to the first transfer, so success
    // here proves that the cancel ended it and not its time-out.
    ASSERT_TRUE(Finish(*second));  // the next one is carried out at once
    EXPECT_EQ(second->Result(), WebResult::Success);
    second.reset();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The worker leaves on its own thread some time after the last request is dropped, so its
    // state is polled instead of checked once.
    while (curl.WorkerRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(curl.WorkerRunning());
}

TEST_F(CurlWebTest, TheServiceCanGoWhileATransferRunsAndItsRequestOutlivesIt) {
    WebLimits patient = TestLimits();
    patient.totalTimeoutMs = 60000;
    // A service of the test's own, since the fixture's member could not be destroyed halfway
    // through.
    auto service = std::make_unique<web::CurlWeb>(&renderer);
    auto request = service->GetText(server.Url("/silent"), patient);
    service.reset();  // joins its worker, which drops the transfer
    // A dropped transfer is not reported as finished. The request must still answer, and be
    // destroyed below, without its service.
    EXPECT_FALSE(request->IsDone());
    request.reset();
}

// ---- The scripted service ------------------------------------------------------------------

TEST(ScriptedWeb, KeepsToTheSameRulesAsTheRealService) {
    headless::HeadlessRenderer renderer;
    web::ScriptedWeb web(&renderer);
    // The second argument is the number of polls until the answer is there. The bodies below leave
    // it out and are done at the first poll.
    web.Serve("http://h/list", web::ScriptedWeb::Body("[]", 3));
    web.Serve("http://h/error", web::ScriptedWeb::Status(404, "[]"));
    web.Serve("http://h/big", web::ScriptedWeb::Body(std::string(2000, '[')));
    web.Serve("http://h/a.png", web::ScriptedWeb::Body(MakePicture(5, 3)));
    web.Serve("http://h/bomb.png", web::ScriptedWeb::Body(PngClaiming(9000, 9000)));
    WebLimits limits = TestLimits();
    // Small enough to refuse the 2000-byte body, yet with room for the 5 x 3 picture.
    limits.maxBytes = 1000;

    auto list = web.GetText("http://h/list", limits);
    EXPECT_FALSE(list->IsDone());
    EXPECT_FALSE(list->IsDone());
    EXPECT_TRUE(list->IsDone());  // the third poll
    EXPECT_EQ(list->Result(), WebResult::Success);

    struct Case {
        const char* url;
        bool picture;
        WebResult result;
    };
    const Case cases[] = {
        {"http://h/error", false, WebResult::BadAnswer},
        {"http://h/big", false, WebResult::BadAnswer},
        {"http://h/nowhere", false, WebResult::NetworkError},
        {"http://h/a.png", true, WebResult::Success},
        {"http://h/bomb.png", true, WebResult::BadAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = c.picture ? web.GetTexture(c.url, limits) : web.GetText(c.url, limits);
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Result(), c.result) << r->Error();
        EXPECT_LE(r->BytesAccepted(), limits.maxBytes);
    }
    // The requests of the loop ended with each pass, so this is the last one alive. Each was
    // polled until done before it was dropped, so none counts as cancelled.
    list.reset();
    EXPECT_EQ(web.LiveRequests(), 0);
    EXPECT_EQ(web.Cancelled(), 0);
}

}  // namespace
