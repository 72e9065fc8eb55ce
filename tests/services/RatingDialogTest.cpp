// The rating prompt's dialog: its display conditions, its three choices and
// the state it keeps in the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "backends/headless/MemoryUrlOpener.h"
#include "backends/services/RatingDialog.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace {

using services::RatingDialog;

// Drives the rating dialog through a headless runner with a hand-moved clock, a recording URL
// opener and a list of reported events. A win counts one event and then asks the dialog to show
// itself; a test runs a frame, presses a control or a key, and checks the store, the opened
// addresses and the reports. Time in days passes only when a test adds to the shared day number.
class Rating : public testing::Test {
protected:
    headless::MemoryUrlOpener urls;
    double today = 20000;
    std::vector<std::string> seen;
    // Three events and seven days are the limits the tests count against. The two strings of a
    // report are joined, so a choice of "later" is kept as "choicelater".
    RatingDialog dialog{&urls, {3, 7, "https://play.google.com/store/apps/details?id=com.arrowduel.game"},
                        [this](const std::string& what, const std::string& choice) { seen.push_back(what + choice); },
                        [this] { return today; }};
    // Declared after the dialog because the options hold its address: members are destroyed in
    // reverse order, so the dialog outlives the runner.
    headless::HeadlessRunner run{[this] {
        headless::HeadlessOptions o;
        o.rating = &dialog;
        return o;
    }()};

    void SetUp() override {
        // The scene brings no controls of its own, so the pressable ones found later are the
        // dialog's.
        engine::SceneManager::Register("Plain", [](engine::Scene& s) { s.Create("Nothing"); });
        run.LoadScene("Plain");
    }
    // A won song, as the win panel reports it.
    bool Win() {
        // Counting comes first, so the third win is itself the one that reaches the limit of
        // three.
        dialog.CountEvent();
        return dialog.ShowIfConditionsMet();
    }
    void Press(const std::string& operation) {
        for (auto& c : run.PressableControls())
            if (c.operation == operation) {
                run.Tap(0, c.centre, run.Now());
                run.RunSeconds(0.1);
                return;
            }
        ADD_FAILURE() << "no control bound to " << operation;
    }
    int Key(const char* key) { return run.store().GetInt(key); }
};

TEST_F(Rating, ShowsFromTheThirdWinAndLaterWaitsAWeekAndThreeMoreWins) {
    EXPECT_FALSE(Win());
    EXPECT_FALSE(Win());
    EXPECT_TRUE(Win());
    EXPECT_TRUE(dialog.Showing());
    EXPECT_FALSE(dialog.ShowIfConditionsMet()) << "one dialog at a time";
    run.RunFrame();
    Press("RateLater");
    EXPECT_FALSE(dialog.Showing());
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "choicelater"}));
    EXPECT_EQ(Key(RatingDialog::kEventsKey), 0);
    // The third of these wins reaches the count again; only the day, still 20000, holds the dialog
    // back.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Win()) << "not again within a week";
    today += 7;
    EXPECT_TRUE(Win());
    run.RunFrame();
    Press("Rate");
    EXPECT_EQ(urls.Opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.arrowduel.game"});
    EXPECT_EQ(Key(RatingDialog::kDoneKey), 1);
    // Both the days and the wins are met here, so only the stored mark can keep the dialog away.
    today += 100;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Win()) << "never after rating";
}

TEST_F(Rating, NeverMeansNever) {
    for (int i = 0; i < 2; ++i) Win();
    ASSERT_TRUE(Win());
    run.RunFrame();
    Press("RateNever");
    EXPECT_EQ(Key(RatingDialog::kDoneKey), 2);
    EXPECT_TRUE(urls.Opened().empty());
    today += 365;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Win());
}

// By keys alone: the first key shows the focus on RATE NOW, the arrows move
// it, return chooses, escape is "later".
TEST_F(Rating, TheDialogWorksByTheKeyboard) {
    auto key = [&](engine::Key k) {
        run.PressKey(k, run.Now());
        run.RunSeconds(0.1);
    };
    auto focused = [&] {
        std::string name;
        for (auto& c : run.PressableControls())
            if (c.focused) name = c.operation;
        return name;
    };
    for (int i = 0; i < 2; ++i) Win();
    ASSERT_TRUE(Win());
    run.RunFrame();
    key(engine::Key::Down);
    EXPECT_EQ(focused(), "Rate");
    key(engine::Key::Escape);
    EXPECT_FALSE(dialog.Showing());
    EXPECT_EQ(seen.back(), "choicelater");
    today += 7;
    for (int i = 0; i < 2; ++i) Win();
    ASSERT_TRUE(Win());
    run.RunFrame();
    // Tab only brings the focus up on Rate; the two steps right then pass RateLater and end on
    // RateNever.
    key(engine::Key::Tab);
    key(engine::Key::Right);
    key(engine::Key::Right);
    EXPECT_EQ(focused(), "RateNever");
    key(engine::Key::Enter);
    EXPECT_EQ(Key(RatingDialog::kDoneKey), 2);
    EXPECT_TRUE(urls.Opened().empty());
}

TEST_F(Rating, TheDialogCoversTheGameAndGoesWithItsScene) {
    for (int i = 0; i < 2; ++i) Win();
    ASSERT_TRUE(Win());
    run.RunFrame();
    std::vector<std::string> operations;
    for (auto& c : run.PressableControls()) operations.push_back(c.operation);
    EXPECT_EQ(operations, (std::vector<std::string>{"Rate", "RateLater", "RateNever"}));
    run.LoadScene("Plain");
    EXPECT_FALSE(dialog.Showing());
    // The one report is "shown": losing the scene closes the dialog without counting as "later".
    EXPECT_TRUE(seen.size() == 1) << "no choice was made";
}

}  // namespace
