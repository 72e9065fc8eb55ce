// The more-games panel on the scripted web: the list and its icons, what a
// press opens, the answers that are no list, and leaving mid-transfer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoreGamesRig.h"
#include "Pictures.h"
#include "backends/web/ScriptedWeb.h"
#include "data/Settings.h"
#include "engine/ObjectFwd.h"
#include "moregames/JsonHelper.h"

namespace {

using game::Demo;
using testing_moregames::MoreGamesRig;
using testing_web::MakePicture;
using web::ScriptedWeb;

const char* kList = "http://games.test/more/games.json";

struct GameEntry {
    std::string icon, link;
};

// Joins the text by hand and escapes nothing. A link whose text holds a backslash followed by n
// therefore reaches the reader as a JSON escape and comes out as a newline, while a quote in an
// icon or link would end its string early. No games gives "[]".
std::string ListOf(const std::vector<GameEntry>& games) {
    std::string json = "[";
    for (size_t i = 0; i < games.size(); ++i) {
        if (i) json += ",";
        json += R"({"Name":"Game )" + std::to_string(i) + R"(","Description":"One of ours","IconUrl":")" +
                games[i].icon + R"(","Link":")" + games[i].link + "\"}";
    }
    return json + "]";
}

// One scripted web serves every panel that a test opens, so its answers, request log and cancel
// count carry over from one Open to the next. A test scripts the answers first, then calls Open,
// which builds a rig from the settings as they stand, and then Settle or a fixed number of frames
// before it looks at the state, the requests and the opened addresses.
class MoreGamesPanel : public ::testing::Test {
protected:
    headless::HeadlessRenderer pictures;
    ScriptedWeb web{&pictures};
    data::MoreGamesSettings settings = [] {
        data::MoreGamesSettings s;
        s.serverUrl = kList;
        return s;
    }();
    // Declared last so that it is destroyed first, while the web it was built on still exists.
    std::unique_ptr<MoreGamesRig> rig;

    // A second call builds the new rig before the assignment destroys the old one, so for a moment
    // both exist on the same web. The new panel is opened only after the old rig has gone.
    MoreGamesRig& Open() {
        rig = std::make_unique<MoreGamesRig>(web, settings);
        rig->Open();
        return *rig;
    }
    // Runs until the panel has settled, checking that one transfer at most
    // runs at a time.
    void Settle(double seconds = 5) {
        // The count is sampled inside the predicate, so it covers the moments when RunUntil checks
        // it, and the maximum is judged once at the end.
        int mostLive = 0;
        bool settled = rig->run->RunUntil(
            [&] {
                mostLive = std::max(mostLive, web.LiveRequests());
                return rig->Settled();
            },
            seconds);
        // A fatal failure here returns from Settle only: the calling test goes on, and the check
        // on the number of live transfers is skipped.
        ASSERT_TRUE(settled);
        EXPECT_LE(mostLive, 1);
    }
};

// Icons are fetched one after another in list order, and the button changes only when the last
// fetch has ended, whether well or badly. The 404 in the middle must neither stop the third fetch
// nor leave its game without a picture.
TEST_F(MoreGamesPanel, ThreeGamesWithTheSecondIconFailingShowTheFirstIconOnceTheLastHasArrived) {
    web.Serve(kList, ScriptedWeb::Body(ListOf({{"icons/a.png", "https://lanes.example/a"},
                                              {"icons/b.png", "https://lanes.example/b"},
                                              {"https://cdn.example/c.png", "https://lanes.example/c"}})));
    web.Serve("http://games.test/more/icons/a.png", ScriptedWeb::Body(MakePicture(16, 16), 4));
    web.Serve("http://games.test/more/icons/b.png", ScriptedWeb::Status(404));
    web.Serve("https://cdn.example/c.png", ScriptedWeb::Body(MakePicture(24, 24), 20));
    Open();

    // With one transfer at a time, a fourth request means that the list and the first two icons
    // are done and the last icon has just been asked for. Its larger second argument, 20, holds
    // the answer back long enough to look at the panel in between.
    ASSERT_TRUE(rig->run->RunUntil([&] { return web.Requests().size() == 4; }, 5));
    // The first icon has arrived, the last has not: the scene's picture stays.
    EXPECT_TRUE(rig->ShowsWaitingPicture());
    EXPECT_EQ(rig->demo()->state(), Demo::State::FetchingIcons);
    Settle();

    EXPECT_EQ(web.Requests(), (std::vector<std::string>{kList, "http://games.test/more/icons/a.png",
                                                        "http://games.test/more/icons/b.png",
                                                        "https://cdn.example/c.png"}));
    EXPECT_EQ(rig->demo()->state(), Demo::State::Shown);
    // The pictures differ in width, 16 for the first and 24 for the third, so the number tells
    // which game's icon landed on the button.
    EXPECT_EQ(rig->ButtonIconWidth(), 16);
    const auto& games = *rig->demo()->allGames;
    ASSERT_EQ(games.size(), 3u);
    // A game whose icon failed gets the default icon itself, so that after settling each game in
    // the list has something to show.
    EXPECT_EQ(games[1].Icon, rig->demo()->defaultIcon);
    ASSERT_TRUE(games[2].Icon && games[2].Icon->texture);
    EXPECT_EQ(games[2].Icon->texture->Width(), 24);
    // The whole texture, pivot at the bottom-left corner, 10 pixels a unit.
    EXPECT_EQ(games[0].Icon->textureRect, (engine::Rect{0, 0, 16, 16}));
    EXPECT_EQ(games[0].Icon->pivot, (engine::Vec2{0, 0}));
    EXPECT_EQ(games[0].Icon->pixelsPerUnit, 10);

    rig->Press();
    EXPECT_EQ(rig->urls.opened, (std::vector<std::string>{"https://lanes.example/a"}));
}

// The first icon arrives with a good status but a body that does not decode, so this covers a
// failure after the transfer, unlike the 404 above. Only the picture falls back: the press still
// takes the link of the first game, not of the first game with a working icon.
TEST_F(MoreGamesPanel, AFailedFirstIconShowsTheDefaultIconAndThePressStillOpensTheFirstLink) {
    web.Serve(kList, ScriptedWeb::Body(ListOf({{"icons/broken.png", "https://lanes.example/first"},
                                              {"icons/b.png", "https://lanes.example/second"}})));
    web.Serve("http://games.test/more/icons/broken.png", ScriptedWeb::Body("<html>not a picture</html>"));
    web.Serve("http://games.test/more/icons/b.png", ScriptedWeb::Body(MakePicture(8, 8)));
    Open();
    Settle();
    EXPECT_TRUE(rig->ShowsDefaultIcon());
    rig->Press();
    EXPECT_EQ(rig->urls.opened, (std::vector<std::string>{"https://lanes.example/first"}));
}

// The list is held back by 60, so both early presses fall while it is still loading. They must not
// be remembered either: after settling, exactly one address has been opened, by the third press.
// The icon is left unserved, which does not affect the link.
TEST_F(MoreGamesPanel, APressBeforeTheListHasArrivedDoesNothing) {
    web.Serve(kList, ScriptedWeb::Body(ListOf({{"a.png", "https://lanes.example/a"}}), 60));
    Open();
    rig->Press();
    rig->run->RunFrames(10);
    EXPECT_EQ(rig->demo()->state(), Demo::State::FetchingList);
    // allGames tests false until a list has been read, so it must be checked, or the panel settled
    // on a list, before it is dereferenced.
    EXPECT_FALSE(rig->demo()->allGames);
    rig->Press();
    EXPECT_TRUE(rig->urls.opened.empty());
    Settle();
    rig->Press();
    EXPECT_EQ(rig->urls.opened, (std::vector<std::string>{"https://lanes.example/a"}));
}

// The server has answered in each of these cases, but with nothing usable. That ends in NoList,
// with the panel still active and its waiting picture in place, whereas a list that cannot be
// reached at all ends in Hidden.
TEST_F(MoreGamesPanel, AnAnswerThatIsNoListKeepsTheScenesPictureAndAPressDoesNothing) {
    struct Case {
        const char* name;
        ScriptedWeb::Answer answer;
    };
    const std::string oneGame = ListOf({{"a.png", "https://lanes.example/a"}});
    // The two error statuses carry a body that would parse, so the status alone must decide. The
    // cut list loses its last three characters, the closing quote, brace and bracket. The large
    // one adds 2 << 20 spaces, 2,097,152 bytes, which JSON allows after the array, so only the
    // limit of 1 << 20 bytes can turn it down.
    const Case cases[] = {
        {"an empty array", ScriptedWeb::Body("[]")},
        {"an error page that is a list", ScriptedWeb::Status(404, oneGame)},
        {"a server error", ScriptedWeb::Status(500, oneGame)},
        {"an html page", ScriptedWeb::Body("<html><body>Not here</body></html>")},
        {"an object", ScriptedWeb::Body(R"({"Name":"Game","Link":"https://lanes.example/a"})")},
        {"an array of numbers", ScriptedWeb::Body("[1, 2, 3]")},
        {"a list cut short", ScriptedWeb::Body(oneGame.substr(0, oneGame.size() - 3))},
        {"a list larger than allowed", ScriptedWeb::Body(oneGame + std::string(2 << 20, ' '))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.Serve(kList, c.answer);
        Open();
        Settle();
        EXPECT_EQ(rig->demo()->state(), Demo::State::NoList);
        EXPECT_TRUE(engine::ActiveSelf(rig->panel()));
        EXPECT_TRUE(rig->ShowsWaitingPicture());
        rig->Press();
        EXPECT_TRUE(rig->urls.opened.empty());
        // The request log grows over all cases, so only its end is compared: an icon asked for in
        // this case would stand there instead of the list.
        EXPECT_EQ(web.Requests().back(), kList);  // no icon asked for
    }
}

// Without any answer to judge, the whole panel is deactivated. The state object can still be read
// afterwards, because hiding the panel does not remove it.
TEST_F(MoreGamesPanel, AListThatCannotBeReachedHidesThePanel) {
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"a refused connection", kList},  // nothing serves it
        {"an address of a refused scheme", "javascript:alert(1)"},
        {"no address at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.serverUrl = c.url;
        size_t asked = web.Requests().size();
        Open();
        Settle();
        EXPECT_EQ(rig->demo()->state(), Demo::State::Hidden);
        EXPECT_FALSE(engine::ActiveSelf(rig->panel()));
        // A retry would add two requests. None at all is accepted as well, so the test leaves open
        // whether an address that is turned down reaches the web service.
        EXPECT_LE(web.Requests().size(), asked + 1);
    }
}

// Of 60 entries, numbers 0 to 49 stay. That makes one request for the list and 50 for icons, 51 in
// all, the last one for 49.png. No icon is served, so this also shows that failed icons do not
// stop the ones after them.
TEST_F(MoreGamesPanel, AListPastFiftyGamesIsCut) {
    std::vector<GameEntry> games;
    for (int i = 0; i < 60; ++i) games.push_back({"icons/" + std::to_string(i) + ".png", "https://lanes.example/"});
    web.Serve(kList, ScriptedWeb::Body(ListOf(games)));
    Open();
    Settle();
    EXPECT_EQ(rig->demo()->allGames->size(), 50u);
    EXPECT_EQ(web.Requests().size(), 51u);
    EXPECT_EQ(web.Requests().back(), "http://games.test/more/icons/49.png");
}

// A link is resolved against the address of its list, and the result decides whether it is opened.
// A list from the server may lead to web addresses; the shipped list may also lead to file pages
// below shippedPagesUrl.
TEST_F(MoreGamesPanel, OnlySafeLinksReachTheUrlOpener) {
    struct Case {
        const char* list;
        const char* link;
        const char* opened;  // "" when refused
    };
    const char* shipped = "file:///opt/arrowduel/content/MoreGames/games.json";
    settings.shippedPagesUrl = "file:///opt/arrowduel/content/MoreGames/";
    // "/../../etc/passwd" from the server list cannot climb above the root of the host, so it
    // stays an http address there. From the shipped list, "../../../etc/passwd" resolves to
    // /opt/etc/passwd, outside the folder. "%2e%2e" is an encoded "..", so
    // "pages/%2e%2e/%2e%2e/secret" would also end one level above MoreGames and is refused like
    // the plain form.
    const Case cases[] = {
        {kList, "https://lanes.example/a", "https://lanes.example/a"},
        {kList, "pages/lane.html", "http://games.test/more/pages/lane.html"},
        {kList, "javascript:alert(1)", ""},
        {kList, "JavaScript:alert(1)", ""},
        {kList, "file:///etc/passwd", ""},
        {kList, "/../../etc/passwd", "http://games.test/etc/passwd"},
        {kList, "data:text/html,<b>hi</b>", ""},
        {kList, "sh -c 'rm -rf ~'", ""},
        {kList, " https://lanes.example/a", ""},
        {kList, "https://lanes.example/a\\nsecond", ""},  // a newline, escaped in the JSON
        {kList, "", ""},
        {shipped, "pages/lane.html", "file:///opt/arrowduel/content/MoreGames/pages/lane.html"},
        {shipped, "https://lanes.example/a", "https://lanes.example/a"},
        {shipped, "../../../etc/passwd", ""},
        {shipped, "file:///etc/passwd", ""},
        {shipped, "pages/%2e%2e/%2e%2e/secret", ""},
        {shipped, "javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " names " + c.link);
        settings.serverUrl = c.list;
        web.Serve(c.list, ScriptedWeb::Body(ListOf({{"", c.link}})));
        Open();
        Settle();
        // Taken after settling, so that Since returns only what the press itself logged and lines
        // from the fetches do not count.
        size_t logged = rig->run->log().Lines().size();
        rig->Press();
        if (*c.opened) {
            EXPECT_EQ(rig->urls.opened, (std::vector<std::string>{c.opened}));
        } else {
            EXPECT_TRUE(rig->urls.opened.empty());
            auto lines = rig->run->log().Since(logged);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
            // One of the refused links contains a newline. It must not break the log entry in two,
            // or text from a list could pass for a log line of its own.
            EXPECT_EQ(lines[0].find('\n'), std::string::npos);
        }
    }
}

// The file address is served with a picture that decodes, so the test cannot pass merely because
// the fetch failed: the request log must hold the list and nothing else. Both games fall back to
// the default icon without a transfer.
TEST_F(MoreGamesPanel, AListFromAServerMayNotNameFileIcons) {
    web.Serve(kList, ScriptedWeb::Body(ListOf({{"file:///etc/hostname", "https://lanes.example/a"},
                                              {"javascript:alert(1)", "https://lanes.example/b"}})));
    web.Serve("file:///etc/hostname", ScriptedWeb::Body(MakePicture(4, 4)));
    Open();
    Settle();
    EXPECT_EQ(web.Requests(), (std::vector<std::string>{kList}));
    EXPECT_TRUE(rig->ShowsDefaultIcon());
}

// The transfer left open is the list in the first case and the icon in the second. Neither would
// end by itself, so only leaving can bring the live count to zero.
TEST_F(MoreGamesPanel, LeavingTheSceneMidTransferCancelsItAndNothingReachesThePanel) {
    struct Case {
        const char* name;
        bool listArrives;
    };
    for (const Case c : {Case{"while the list loads", false}, Case{"while an icon loads", true}}) {
        SCOPED_TRACE(c.name);
        web.Serve(kList, c.listArrives ? ScriptedWeb::Body(ListOf({{"a.png", "https://lanes.example/a"}}))
                                       : ScriptedWeb::Never());
        web.Serve("http://games.test/more/a.png", ScriptedWeb::Never());
        // The cancel count runs on over both cases, so each one compares with the value before it
        // opened its panel.
        int cancelled = web.Cancelled();
        Open();
        rig->run->RunFrames(10);
        // Makes sure that a transfer is under way before the scene is left; otherwise there would
        // be nothing to cancel.
        ASSERT_EQ(web.LiveRequests(), 1);
        rig->Leave();
        rig->run->RunFrames(2);
        EXPECT_EQ(web.LiveRequests(), 0);
        EXPECT_EQ(web.Cancelled(), cancelled + 1);
        EXPECT_EQ(rig->demo(), nullptr);
        rig.reset();  // and the host goes, with no transfer left behind
    }
}

// The same rig is opened twice. The second visit starts again from FetchingList with the waiting
// picture, not with the icon of the first visit, and two visits of two requests each give four.
TEST_F(MoreGamesPanel, EveryVisitFetchesTheListAndIconsAgain) {
    web.Serve(kList, ScriptedWeb::Body(ListOf({{"a.png", "https://lanes.example/a"}})));
    web.Serve("http://games.test/more/a.png", ScriptedWeb::Body(MakePicture(8, 8)));
    Open();
    Settle();
    rig->Leave();
    rig->Open();
    EXPECT_EQ(rig->demo()->state(), Demo::State::FetchingList);
    EXPECT_TRUE(rig->ShowsWaitingPicture());
    Settle();
    EXPECT_EQ(web.Requests().size(), 4u);
}

// Reading is tolerant about members and strict about shape. A member that is absent, spelled in
// another case or of another kind leaves its field empty, but one element that is no object
// empties the whole result, even when a good game stands before it.
TEST(JsonHelper, FillsGamesByExactMemberNames) {
    struct Case {
        const char* name;
        const char* json;
        // {""} means one game with an empty link, while {} means that no game was read.
        std::vector<std::string> links;  // one per game read
    };
    // The last two texts would slip in a second "data" member, or a second object, if they were
    // pasted into a {"data": ...} wrapper. They must give no games, because the text itself has to
    // be a single array.
    const Case cases[] = {
        {"all members", R"([{"Name":"A","Description":"d","IconUrl":"i","Link":"l1"},{"Link":"l2"}])", {"l1", "l2"}},
        {"absent members are empty", R"([{}])", {""}},
        {"names differ in case", R"([{"link":"x","LINK":"y"}])", {""}},
        {"extra members are ignored", R"([{"Link":"l","Stars":5,"More":{"Link":"no"}}])", {"l"}},
        {"a member of another kind", R"([{"Link":42}])", {""}},
        {"the first of a repeated member", R"([{"Link":"first","Link":"second"}])", {"first"}},
        {"an empty array", "[]", {}},
        {"not an array", R"({"Link":"l"})", {}},
        {"an element that is no object", R"([{"Link":"l"}, 3])", {}},
        {"no JSON", "Service unavailable", {}},
        {"a second member smuggled in", R"([], "data": [{"Link":"l"}])", {}},
        {"the wrapper closed early", R"([]} {"data": [{"Link":"l"}])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto games = game::JsonHelper::GetArray<game::Game>(c.json);
        std::vector<std::string> links;
        for (auto& g : games) links.push_back(g.Link);
        EXPECT_EQ(links, c.links);
    }
    auto games = game::JsonHelper::GetArray<game::Game>(R"([{"Name":"A","Description":"d","IconUrl":"i"}])");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].Name, "A");
    EXPECT_EQ(games[0].Description, "d");
    EXPECT_EQ(games[0].IconUrl, "i");
    // The reader fills only the text members. The picture stays unset until the panel has dealt
    // with IconUrl.
    EXPECT_FALSE(games[0].Icon);
}

}  // namespace

namespace {

// ReadSettings succeeds even though one member is turned down: shippedPagesUrl keeps its empty
// default and is reported as the single problem, while the other members are still applied.
// maxListBytes is not in the file, so the list limit stays at 1 << 20 bytes.
TEST(MoreGamesSettings, TheSettingsFileNamesTheListAndItsBounds) {
    data::Settings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(data::ReadSettings(R"({"moreGames": {"serverUrl": "https://games.example/list.json",
                                        "maxGames": 10, "maxIconBytes": 4096, "listTimeoutMs": 300,
                                        "shippedPagesUrl": "file:///"}})",
                                   s, &problems));
    EXPECT_EQ(s.moreGames.serverUrl, "https://games.example/list.json");
    EXPECT_EQ(s.moreGames.maxGames, 10);
    EXPECT_EQ(s.moreGames.IconLimits().maxBytes, 4096u);
    EXPECT_EQ(s.moreGames.ListLimits().totalTimeoutMs, 300);
    EXPECT_EQ(s.moreGames.ListLimits().maxBytes, 1u << 20);
    // Which pages a list may link to is the game's to say, not the file's.
    EXPECT_EQ(s.moreGames.shippedPagesUrl, "");
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
