// A paused song stays on one beat: after any number of pauses every note
// still reaches its receptor at its chart time as the music plays it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/Input.h"
#include "engine/ObjectFwd.h"
#include "engine/Time.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/GameManager.h"
#include "gameplay/UiManager.h"

#if ARROWDUEL_HAVE_CONTENT
#include "content/ShippedContent.h"

namespace {

using testing_game::GameHarness;

// Presses every note when it reaches its receptor, measured on the game
// clock (which stands with the song in a pause), cutting frames at the
// presses so that each lands at its own moment.
class PausingBot {
public:
    explicit PausingBot(GameHarness& h) : h_(h) {
        game::ArrowSpawner::onNoteSpawned = [this](int lane, float holdMs, double arrivalReal) {
            // Notes are made while the clock runs at rate 1.
            const double arrival = engine::Time::GameTime() + (arrivalReal - engine::Time::RealTime());
            presses_.emplace(arrival, Press{lane, true});
            presses_.emplace(arrival + (holdMs > 0 ? holdMs * 0.001 : 0.05), Press{lane, false});
        };
        game::ArrowButtonController::onJudged = [this](int, bool hit, const std::string& judgement) {
            if (!hit) ++misses;
            else if (judgement == "perfect") ++perfect;
            else ++others;
        };
    }
    ~PausingBot() {
        game::ArrowSpawner::onNoteSpawned = nullptr;
        game::ArrowButtonController::onJudged = nullptr;
    }

    // One frame of at most 1/60 s of real time, ended early at the next press.
    void Step() {
        const double frame = 1.0 / 60;
        double dt = frame;
        const bool running = engine::Time::TimeScale() > 0;
        if (running && !presses_.empty()) dt = std::clamp(presses_.begin()->first - engine::Time::GameTime(), 0.0, frame);
        const double endGame = engine::Time::GameTime() + (running ? dt : 0);
        std::vector<Press> due;
        while (running && !presses_.empty() && presses_.begin()->first <= endGame + 1e-9) {
            due.push_back(presses_.begin()->second);
            presses_.erase(presses_.begin());
        }
        for (const Press& p : due) {
            if (p.down) h_.runner->host().KeyDown(kKeys[p.lane & 3]);
            else h_.runner->host().KeyUp(kKeys[p.lane & 3]);
        }
        h_.runner->host().Frame(dt);
        realNow += dt;
        // The music's own position at the moment of each press, against the
        // chart time of the note pressed.
        for (const Press& p : due) {
            if (!p.down) continue;
            game::GameManager* gm = game::GameManager::instance.get();
            const double chart = engine::Time::GameTime() - songStartGame;
            worstError = std::max(worstError, std::fabs(gm->instMusic->Time() - chart));
        }
    }

    double songStartGame = 0;
    double realNow = 0;
    double worstError = 0;
    int perfect = 0, others = 0, misses = 0;

private:
    struct Press {
        int lane;
        bool down;
    };
    static constexpr engine::Key kKeys[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};
    GameHarness& h_;
    std::multimap<double, Press> presses_;
};

TEST(PauseSync, ThreeLongPausesAndEveryNoteStillPerfectOnTheMusic) {
    GameHarness h;
    content::RegisterShippedContent();
    h.store().SetInt("coins", 0);
    h.StoryMode(0);
    PausingBot bot(h);
    h.OpenGameScene();
    while (!h.Started() && bot.realNow < 5) bot.Step();
    ASSERT_TRUE(h.Started());
    bot.songStartGame = engine::Time::GameTime();
    game::UiManager& ui = *h.gm()->uiManager;

    // Pauses of 5 s at 15, 30 and 45 s into the song (real time), each
    // resumed from the pause panel.
    const double start = bot.realNow;
    int pauses = 0;
    while (!h.gm()->Ended() && bot.realNow < start + 200) {
        const double intoSong = bot.realNow - start - pauses * (5.0 + game::UiManager::kPanelCloseSeconds);
        if (pauses < 3 && intoSong >= 15.0 * (pauses + 1)) {
            ui.PauseGame();
            const double resumeAt = bot.realNow + 5;
            while (bot.realNow < resumeAt) bot.Step();
            ui.ResumeGame(nullptr);
            ++pauses;
        }
        bot.Step();
    }
    ASSERT_EQ(pauses, 3);
    ASSERT_TRUE(h.gm()->Ended());
    EXPECT_TRUE(engine::ActiveSelf(*ui.winPanel)) << "the song is won";
    EXPECT_GT(bot.perfect, 20);
    EXPECT_EQ(bot.others, 0) << "every press on a note is perfect";
    EXPECT_EQ(bot.misses, 0);
    EXPECT_EQ(h.gm()->totalMissed, 0);
    EXPECT_LT(bot.worstError, 0.001) << "seconds between a note's arrival and its place in the music";
}

}  // namespace
#endif
