// The story week selector: first run, the week and difficulty choice, the
// button sets, unlocking with coins, "Try 1 Time" and Play.
#include "MenuHarness.h"
#include "SceneLookup.h"
#include "engine/ObjectFwd.h"
#include "engine/Store.h"

namespace {

using testing_menus::MenuHarness;

// The fixture does not open the scene by itself, because opening it is what runs the first-run
// setup. A test first fills the store, usually with Seed, then calls Open and moves to a week with
// ShowWeek. Tests that need a fresh store for each case build their own harness in the loop and
// leave this one unopened.
class StorySelector : public testing::Test {
protected:
    MenuHarness h;
    void Open() { h.Open("StoryMode"); }
    // A used store: the first run done, week 1 at `price`, a balance.
    void Seed(int coins, int price = 5000) {
        // With the first run marked as done, opening the scene keeps the seeded values. Without
        // it, a seeded balance of 0 would be raised to 10000.
        h.store().SetInt("weekrunfirsttime", 1);
        h.store().SetInt("week0unlocked", 1);
        for (int n = 1; n <= 5; ++n) h.store().SetInt("week" + std::to_string(n) + "price", n * 5000);
        // Has to come after the loop, which has just written 5000 for week 1.
        h.store().SetInt("week1price", price);
        h.store().SetInt("coins", coins);
    }
    // Goes forward only and relies on the weeks wrapping to reach an earlier one. A week outside 0
    // to 5 would never be reached and the loop would not end.
    void ShowWeek(int week) {
        while (h.Selector().currWeek != week) h.Tap("NextWeek");
    }
};

TEST_F(StorySelector, FirstRunGrantsCoinsOnlyOnAnEmptyBalanceAndSetsUpTheWeeks) {
    struct Case {
        int before, after;
    };
    // Only a balance of exactly 0 gets the grant: 1000 stays, and so does -40, so the rule is not
    // "zero or less".
    for (Case c : {Case{0, 10000}, Case{1000, 1000}, Case{-40, -40}}) {
        MenuHarness g;
        // For the 0 case nothing is written, so the scene meets a store with no balance in it at
        // all.
        if (c.before) g.store().SetInt("coins", c.before);
        g.Open("StoryMode");
        EXPECT_EQ(g.Coins(), c.after) << "balance " << c.before;
        EXPECT_EQ(g.store().GetInt("weekrunfirsttime"), 1);
        EXPECT_EQ(g.store().GetInt("week0unlocked"), 1);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(g.store().GetInt("week" + std::to_string(n) + "unlocked"), 0);
            EXPECT_EQ(g.store().GetInt("week" + std::to_string(n) + "price"), n * 5000);
        }
        EXPECT_EQ(g.Text("Coins_txt"), std::to_string(c.after));
    }
}

TEST(StorySelectorVisits, ASecondVisitWritesNothingToTheWeekKeys) {
    MenuHarness h(true);
    h.Open("StoryMode");
    const int first = h.counting.WritesTo("week");
    EXPECT_EQ(first, 12);  // week0unlocked, weekrunfirsttime, and two keys for each of weeks 1 to 5
    h.Open("GameModes");
    h.Open("StoryMode");
    EXPECT_EQ(h.counting.WritesTo("week"), first);
    // One write over both visits: the first visit's grant. The second finds the first run done and
    // leaves the balance alone.
    EXPECT_EQ(h.counting.writes["coins"], 1);
}

TEST_F(StorySelector, WeeksAndDifficultiesWrapAround) {
    Seed(100);
    Open();
    auto& s = h.Selector();
    ASSERT_EQ(s.WeekCount(), 6);
    h.Tap("PreviousWeek");
    EXPECT_EQ(s.currWeek, 5);
    EXPECT_EQ(h.Text("WeekName_txt"), "STORM SUMMIT");
    h.Tap("NextWeek");
    EXPECT_EQ(s.currWeek, 0);
    EXPECT_EQ(h.Text("WeekName_txt"), "WARM-UP");

    EXPECT_EQ(h.store().GetInt("diff"), 0);
    EXPECT_EQ(testing_scenes::RotationZOf(s.rolletteArrow->gameObject()), 0)
        << "the pointer keeps its scene rotation until a change";
    // The arrows move the way they point (EASY left, NORMAL, HARD right) and
    // stop at either end; the stored values are 0 normal, 1 easy, 2 hard.
    struct Step {
        const char* arrow;
        int diff;
        const char* text;
    };
    // Starting from NORMAL, the steps push once more against each end. The stored value runs 2, 2,
    // 0, 1, 1, 0, so simply adding or subtracting one would not give the order on screen.
    const Step steps[] = {
        {"NextDiff", 2, "HARD"},     {"NextDiff", 2, "HARD"},     {"PreviousDiff", 0, "NORMAL"},
        {"PreviousDiff", 1, "EASY"}, {"PreviousDiff", 1, "EASY"}, {"NextDiff", 0, "NORMAL"},
    };
    for (const Step& step : steps) {
        h.Tap(step.arrow);
        EXPECT_EQ(s.currDiff, step.diff) << step.arrow;
        EXPECT_EQ(h.store().GetInt("diff"), step.diff) << step.arrow;
        EXPECT_EQ(h.Text("Diff_txt"), step.text) << step.arrow;
    }
    h.Tap("PreviousDiff");
    // easy: the pointer turns to its angle in 0.3 s
    h.RunFor(0.35);
    // The angles are indexed by the stored value, so 1 is the angle for EASY. The check waits 0.35
    // s because the turn takes 0.3 s.
    EXPECT_NEAR(testing_scenes::RotationZOf(s.rolletteArrow->gameObject()), s.rotationsRoulette[1], 0.01f);
}

// By keys alone: the first key shows the focus on the week's main action,
// UNLOCK while the week is locked, PLAY once it is bought.
TEST_F(StorySelector, TheKeyboardStartsOnTheWeeksMainAction) {
    // 6000 is above week 1's price of 5000, so UNLOCK is offered rather than the out-of-coins
    // button.
    Seed(6000);
    // The stored week decides where the selector opens, so week 1 is reached without a tap that
    // could affect the focus.
    h.store().SetInt("Week", 1);
    Open();
    ASSERT_EQ(h.WeekSet(), "lock unlock try");
    // Gives the name of the focused button among those that can be pressed now, or an empty string
    // while none has the focus.
    auto focused = [&] {
        std::string name;
        for (engine::GameObject* o : h.Nav().Pressable())
            if (engine::Get<engine::UiButton>(*o)->focused) name = engine::Name(*o);
        return name;
    };
    // This first key only shows the focus and does not press: the purchase comes with the second
    // Enter.
    h.Key(engine::Key::Enter);
    EXPECT_EQ(focused(), "UnlockButton");
    h.Key(engine::Key::Enter);
    h.RunFor(1);
    EXPECT_EQ(h.WeekSet(), "play");
    EXPECT_EQ(focused(), "StartButton") << "the week bought, its PLAY takes the focus";
}

TEST_F(StorySelector, ScoreFigureComesFromTheStoredPriceOnly) {
    Seed(100000);
    Open();
    // Each figure is 130 plus three fifths of the stored price: 5000 gives 3130 and 25000 gives
    // 15130. Seed stores no price for week 0, which leaves 130.
    const char* expected[] = {"Score:130", "Score:3130", "Score:6130", "Score:9130", "Score:12130", "Score:15130"};
    for (int week = 0; week < 6; ++week) {
        ShowWeek(week);
        EXPECT_EQ(h.Text("Score_txt"), expected[week]);
    }
    ShowWeek(1);
    h.Tap("UnlockButton");
    EXPECT_EQ(h.Text("Score_txt"), "Score:3130") << "buying does not change it";
}

TEST_F(StorySelector, ButtonSetFollowsTheStoredBalanceStrictly) {
    struct Case {
        int coins;
        const char* set;
    };
    // A balance equal to the price is not enough: 5001 offers the unlock, 5000 does not.
    for (Case c : {Case{5001, "lock unlock try"}, Case{5000, "lock out-of-coins try"}, Case{0, "lock out-of-coins try"}}) {
        MenuHarness g;
        g.store().SetInt("weekrunfirsttime", 1);
        g.store().SetInt("week1price", 5000);
        g.store().SetInt("coins", c.coins);
        g.Open("StoryMode");
        g.Selector().NextWeek();
        EXPECT_EQ(g.WeekSet(), c.set) << "balance " << c.coins;
        const char* price = c.coins > 5000 ? "UnlockButton/Price_txt" : "OutOfCoins/Price_txt";
        EXPECT_EQ(g.Text(price), "5000");
    }
}

TEST_F(StorySelector, UnlockWritesTheFlagAndTheDeductionAtThePressAndCountsDown) {
    Seed(12000);
    Open();
    ShowWeek(1);
    h.Tap("UnlockButton");
    // Both written by the press, before the count-down has shown anything much.
    EXPECT_EQ(h.store().GetInt("week1unlocked"), 1);
    EXPECT_EQ(h.Coins(), 7000);
    EXPECT_EQ(h.WeekSet(), "play");
    // 26 figures from 12000 down to 7000, one per frame, ending on the stored balance.
    std::vector<std::string> shown;
    // 30 frames leave a few to spare after the 26 figures, so the count-down is over when the loop
    // ends.
    for (int i = 0; i < 30; ++i) {
        shown.push_back(h.Text("Coins_txt"));
        h.Frame();
    }
    EXPECT_EQ(h.Text("Coins_txt"), "7000");
    EXPECT_FALSE(h.Selector().CountingDown());
    // 26 figures make 25 steps of 200 from 12000 to 7000, so 11000 is shown after the fifth step.
    // Finding it shows that the figure counts down instead of jumping.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "11000"), shown.end());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(std::stoi(shown[i]), std::stoi(shown[i - 1]));
}

TEST_F(StorySelector, LeavingDuringTheCountDownKeepsTheDeduction) {
    Seed(12000);
    Open();
    ShowWeek(1);
    h.Tap("UnlockButton");
    // Pressed while the figure is still running. The flag and the new balance were stored by the
    // unlock press, so nothing depends on the count-down finishing.
    h.Tap("BackButton");
    h.Frame();
    EXPECT_EQ(h.Scene(), "GameModes");
    EXPECT_EQ(h.store().GetInt("week1unlocked"), 1);
    EXPECT_EQ(h.Coins(), 7000);
}

TEST_F(StorySelector, AStaleUnlockButtonCannotTakeTheBalanceBelowZero) {
    Seed(6000);
    Open();
    ShowWeek(1);
    h.Tap("UnlockButton");
    ASSERT_EQ(h.Coins(), 1000);
    // Week 2 costs 10000: a press from a button shown before the balance dropped
    // is judged by the balance now, changes nothing and shows out-of-coins.
    h.Selector().currWeek = 2;
    // Called directly, because after the purchase the screen shows week 1's play button and there
    // is no unlock button to tap.
    h.Selector().UnlockButton();
    EXPECT_EQ(h.Coins(), 1000);
    EXPECT_EQ(h.store().GetInt("week2unlocked"), 0);
    EXPECT_EQ(h.WeekSet(), "lock out-of-coins try");
}

TEST_F(StorySelector, ThePriceIsTheStoredOneNotTheButtonsText) {
    Seed(9000, 3000);
    Open();
    ShowWeek(1);
    // If the text were read as the price, 8999 coins would be left; the stored 3000 leaves 6000.
    h.Selector().unlockBtn_price->text = "1";
    h.Tap("UnlockButton");
    EXPECT_EQ(h.Coins(), 6000);
}

TEST_F(StorySelector, TryOneTimeUnlocksTheWeekItWasStartedForAndPaysNothing) {
    Seed(100000);
    Open();
    ShowWeek(1);
    EXPECT_EQ(h.WeekSet(), "lock unlock try") << "offered also when the balance would pay";
    // The delay leaves time to move to week 2 before the advert reports, so the reward has to
    // remember the week it was started for.
    h.ads().SetDefaultDelay(0.5);
    h.Tap("TryOneTime");
    h.Tap("NextWeek");  // week 2 is shown when the advert reports
    h.RunFor(0.6);
    EXPECT_EQ(h.store().GetInt("week1unlocked"), 1);
    EXPECT_EQ(h.store().GetInt("week2unlocked"), 0);
    EXPECT_EQ(h.Coins(), 100000);
    // Week 2 is still locked, and 100000 is above its price of 10000, so its buttons are
    // unchanged.
    EXPECT_EQ(h.WeekSet(), "lock unlock try");
    h.Tap("PreviousWeek");
    EXPECT_EQ(h.WeekSet(), "play");
}

TEST_F(StorySelector, TryOneTimeWithoutAnAdvertChangesNothingAndSaysWhy) {
    Seed(0);
    Open();
    ShowWeek(1);
    h.ads().SetAvailable(false);
    h.Tap("TryOneTime");
    h.RunFor(0.5);
    EXPECT_EQ(h.store().GetInt("week1unlocked"), 0);
    EXPECT_EQ(h.Text("Note_txt"), game::kNoVideoNote);
    // Together with the run above, this is 3.5 s after the press, by which time the note has gone
    // without a tap.
    h.RunFor(3);
    EXPECT_FALSE(h.Shown("NotePnl"));
}

TEST_F(StorySelector, AFailedAdvertUnlocksNothing) {
    Seed(0);
    Open();
    ShowWeek(1);
    // Here an advert is available but ends without a reward, unlike the test above, where there is
    // none to show.
    h.ads().QueueOutcome(false);
    h.Tap("TryOneTime");
    h.RunFor(0.5);
    EXPECT_EQ(h.store().GetInt("week1unlocked"), 0);
    EXPECT_EQ(h.WeekSet(), "lock out-of-coins try");
}

TEST_F(StorySelector, OutOfCoinsOpensTheCoinShopAndARewardBringsTheButtonsUpToDate) {
    Seed(4500);
    Open();
    ShowWeek(1);
    ASSERT_EQ(h.WeekSet(), "lock out-of-coins try");
    h.Tap("OutOfCoins");
    ASSERT_TRUE(h.Shown("CoinShopPnl"));
    h.Tap("GetRewardCoin");
    h.RunFor(0.3);
    // The reward adds 1000, and 5500 is above the price of 5000, so the button set has to change
    // while the week stays the same.
    EXPECT_EQ(h.Coins(), 5500);
    EXPECT_EQ(h.WeekSet(), "lock unlock try");
    EXPECT_EQ(h.Text("CoinsPill/Coins_txt"), "5500");
}

TEST_F(StorySelector, PlayHandsTheWeekAndDifficultyToTheGameScene) {
    Seed(0);
    // The flag alone makes the week playable; the balance is 0 and is not asked for.
    h.store().SetInt("week1unlocked", 1);
    Open();
    ShowWeek(1);
    h.Tap("PreviousDiff");
    h.Tap("StartButton");
    EXPECT_TRUE(h.Shown("LoadingPnl"));
    EXPECT_EQ(h.store().GetString("gamemode"), "storymode");
    EXPECT_EQ(h.store().GetInt("diff"), 1);
    EXPECT_EQ(h.store().GetInt("Week"), 0) << "the week is written right before the load";
    // Still in the selector at 1.9 s and in the game within the next 0.3 s: the load comes about 2
    // s after the press.
    h.RunFor(1.9);
    EXPECT_EQ(h.Scene(), "StoryMode");
    ASSERT_TRUE(h.RunUntil([&] { return h.Scene() == "Prototype_Protrait"; }, 0.3));
    EXPECT_EQ(h.store().GetInt("Week"), 1);
}

TEST_F(StorySelector, EachSongShowsItsBestAtTheChosenDifficulty) {
    Seed(0);
    // "@best/<song>/<diff>" holds hundredths of a percent, plus one.
    h.store().SetInt("@best/Sunny Loop/0", 9851);
    h.store().SetInt("@best/Skyline Skip/0", 10001);
    // The extra one is what tells this from a song never played: 1 shows 0.00 %, while a missing
    // entry shows a dash. In the same way 9851 gives 98.50 and 10001 gives 100.00.
    h.store().SetInt("@best/Paper Planes/1", 1);  // played once, nothing hit
    h.store().SetInt("@best/Sunny Loop/2", 7001);
    Open();
    EXPECT_EQ(h.Text("Bests_txt"), "\xe2\x80\x93") << "week 0, not played";
    ShowWeek(1);
    EXPECT_EQ(h.Text("Songs_txt"), "Sunny Loop\nPaper Planes\nSkyline Skip");
    // One line for each song, in the order of the titles above. Paper Planes has a best only at
    // EASY, so it keeps its line with a dash here.
    EXPECT_EQ(h.Text("Bests_txt"), "BEST 98.50 %\n\xe2\x80\x93\nBEST 100.00 %") << "normal";
    h.Tap("PreviousDiff");
    EXPECT_EQ(h.Text("Bests_txt"), "\xe2\x80\x93\nBEST 0.00 %\n\xe2\x80\x93") << "easy";
    h.Tap("NextDiff");
    h.Tap("NextDiff");
    EXPECT_EQ(h.Text("Bests_txt"), "BEST 70.00 %\n\xe2\x80\x93\n\xe2\x80\x93") << "hard";
    h.Tap("NextWeek");
    EXPECT_EQ(h.Text("Bests_txt"), "\xe2\x80\x93\n\xe2\x80\x93\n\xe2\x80\x93") << "week 2";
}

}  // namespace
