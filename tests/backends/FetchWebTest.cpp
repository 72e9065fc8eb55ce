// The browser page's web on the desktop: the page's fetch() replaced by a
// scripted transport, so the bookkeeping around it is seen whole: answers
// keep the desktop's rules, a dropped request or a closing service stops its
// transfers and hears nothing of them, and nothing but http(s) goes out.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Pictures.h"
#include "backends/browser/FetchWeb.h"
#include "backends/headless/HeadlessRenderer.h"

namespace {

using platform::WebLimits;
using platform::WebResult;

// The page's fetch(), by hand: what was started and stopped.
class ScriptedTransport : public browser::FetchTransport {
public:
    std::map<int, std::string> started;  // id -> address
    std::set<int> aborted;

    // Only notes the address. The transfer ends when a test calls Answered or Failed on the
    // service, so a test decides when and in what order answers come.
    void Start(int id, const std::string& url, const WebLimits&) override { started[id] = url; }
    void Abort(int id) override { aborted.insert(id); }
    std::string Resolve(const std::string& base, const std::string& reference) const override {
        return base.empty() ? reference : base.substr(0, base.rfind('/') + 1) + reference;
    }
    // The map is sorted by id, so this is the highest one, which is the newest transfer as long as
    // the service counts upward; 0 when none was started.
    int Last() const { return started.empty() ? 0 : started.rbegin()->first; }
};

// The caps are low so that a test can pass them with little data: 65 characters are already one
// byte too many.
WebLimits Small() {
    WebLimits l;
    l.maxBytes = 64;
    l.maxImageSide = 64;
    return l;
}

class FetchWebTest : public ::testing::Test {
protected:
    headless::HeadlessRenderer renderer;
    ScriptedTransport transport;
    // Declared last so that it is destroyed first, since closing it still calls Abort on the
    // transport for transfers that are running. It is a pointer so that a test can close the
    // service early with reset.
    std::unique_ptr<browser::FetchWeb> web = std::make_unique<browser::FetchWeb>(transport, &renderer);
};

TEST_F(FetchWebTest, AnAnswerIsTheRequestsOnceItHasComeBack) {
    auto request = web->GetText("https://games.example/list.json", Small());
    ASSERT_EQ(transport.started.size(), 1u);
    EXPECT_EQ(transport.started.begin()->second, "https://games.example/list.json");
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Result(), WebResult::Pending);
    web->Answered(transport.Last(), 200, "[]", false);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebResult::Success);
    EXPECT_EQ(request->Text(), "[]");
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->BytesAccepted(), 2u);
    EXPECT_EQ(web->Running(), 0u);
}

TEST_F(FetchWebTest, AnswersKeepTheGamesRules) {
    const std::string png = testing_web::MakePicture(12, 8);
    struct Case {
        const char* name;
        bool picture;
        long status;
        std::string body;
        bool overCap;
        WebResult result;
    };
    // Two rows go past the cap in different ways: one has an empty body and only the overCap flag
    // to judge by, the other has 65 bytes against a cap of 64 with the flag unset, so the service
    // must measure the body itself.
    const Case cases[] = {
        {"a list", false, 200, "[1]", false, WebResult::Success},
        {"a 204 with nothing", false, 204, "", false, WebResult::Success},
        {"a 404 whose body is a list", false, 404, "[]", false, WebResult::BadAnswer},
        {"a 302 the browser did not follow", false, 302, "", false, WebResult::BadAnswer},
        {"a body cut off past the cap", false, 200, "", true, WebResult::BadAnswer},
        {"a body past the cap that was not cut", false, 200, std::string(65, 'x'), false, WebResult::BadAnswer},
        {"a picture", true, 200, png, false, WebResult::Success},
        {"a text for a picture", true, 200, "[]", false, WebResult::BadAnswer},
        {"a picture too wide", true, 200, testing_web::PngClaiming(30000, 8), false, WebResult::BadAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebLimits limits = Small();
        // With only 64 bytes allowed, a picture row could fail for its size instead of its
        // content, so it gets 1 MiB. maxImageSide stays 64: the 12 by 8 picture fits, the one
        // claiming a width of 30000 does not.
        if (c.picture) limits.maxBytes = 1 << 20;
        auto request = c.picture ? web->GetTexture("https://games.example/a.png", limits)
                                 : web->GetText("https://games.example/list.json", limits);
        web->Answered(transport.Last(), c.status, c.body, c.overCap);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        // The status is kept for refused answers as well; the text sent for a picture is a
        // BadAnswer that still reports 200.
        EXPECT_EQ(request->StatusCode(), c.status);
        if (c.result == WebResult::Success) {
            EXPECT_EQ(request->Error(), "");
            if (c.picture) {
                ASSERT_TRUE(request->GetTexture());
                EXPECT_EQ(request->GetTexture()->Width(), 12);
            }
        } else {
            EXPECT_NE(request->Error(), "");
            // Nothing of a refused body is handed out: the 404 row came with "[]", yet Text is
            // empty.
            EXPECT_EQ(request->Text(), "");
            EXPECT_FALSE(request->GetTexture());
        }
    }
}

TEST_F(FetchWebTest, FailuresTheBrowserReportsAreTheRequestsToo) {
    auto gone = web->GetText("http://127.0.0.1:9/list.json", Small());
    auto refused = web->GetText("https://games.example/big.json", Small());
    // A new service numbers its transfers from 1 in the order they start, so 1 is `gone` and 2 is
    // `refused`. The last argument is the HTTP status, 0 where no answer came.
    web->Failed(1, WebResult::NetworkError, "timed out after 20000 ms", 0);
    web->Failed(2, WebResult::BadAnswer, "answer larger than 64 bytes", 200);
    ASSERT_TRUE(gone->IsDone() && refused->IsDone());
    EXPECT_EQ(gone->Result(), WebResult::NetworkError);
    EXPECT_EQ(gone->Error(), "timed out after 20000 ms");
    EXPECT_EQ(refused->Result(), WebResult::BadAnswer);
    EXPECT_EQ(refused->StatusCode(), 200);
}

TEST_F(FetchWebTest, OnlyHttpAndHttpsGoOut) {
    for (const char* url : {"file:///content/MoreGames/games.json", "javascript:alert(1)", "ftp://games.example/x",
                            "data:text/plain,hi", "games.json", ""}) {
        SCOPED_TRACE(url);
        auto request = web->GetText(url, Small());
        // Done as soon as it is returned, with no call to Answered or Failed: the address is
        // refused before the transport is asked.
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), WebResult::BadAnswer);
    }
    EXPECT_TRUE(transport.started.empty());
    auto upper = web->GetText("HTTPS://games.example/list.json", Small());
    // The scheme matches whatever its case. The count is 1 because the six addresses above started
    // nothing.
    EXPECT_EQ(transport.started.size(), 1u);
}

TEST_F(FetchWebTest, ADroppedRequestStopsItsTransferAndALateAnswerIsIgnored) {
    auto first = web->GetText("https://games.example/a.json", Small());
    auto second = web->GetText("https://games.example/b.json", Small());
    first.reset();  // the scene was left while it ran
    EXPECT_EQ(transport.aborted, std::set<int>{1});
    web->Answered(1, 200, "[]", false);  // came back all the same
    web->Answered(2, 200, "[2]", false);
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(second->Text(), "[2]");
    // A request dropped after its answer stops nothing.
    second.reset();
    EXPECT_EQ(transport.aborted.size(), 1u);
}

TEST_F(FetchWebTest, AClosingServiceStopsEveryTransferAndItsRequestsNeverComplete) {
    auto waiting = web->GetText("https://games.example/a.json", Small());
    auto answered = web->GetText("https://games.example/b.json", Small());
    // With the second answered, id 1 is the one transfer still running when the service closes,
    // and so the one aborted.
    web->Answered(2, 200, "[]", false);
    web.reset();
    EXPECT_EQ(transport.aborted, std::set<int>{1});
    // The caller still owns its request and may ask it after the service has gone. It stays
    // pending and does not turn into a failure, so code that waits for IsDone alone would wait for
    // ever.
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_TRUE(answered->IsDone());
    waiting.reset();  // outlives the service without reaching it
    EXPECT_EQ(transport.aborted.size(), 1u);
}

}  // namespace
