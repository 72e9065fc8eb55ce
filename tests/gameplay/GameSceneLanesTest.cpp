// The lanes in the real game scene with the shipped content: the layout puts
// the rows 1372 units apart on every screen, and a touch on a lane button
// when the first note arrives is a perfect hit with its poses and popup.
#include <gtest/gtest.h>

#ifdef ARROWDUEL_HAVE_SIMULATE

#include <cmath>
#include <string>

#include "SceneLookup.h"
#include "app/Flags.h"
#include "app/GameSetup.h"
#include "backends/headless/HeadlessRunner.h"
#include "data/SceneNames.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScreenSize.h"
#include "gameplay/TimingVolumes.h"

namespace {

struct Screen {
    int w, h;
};

class RealScene : public ::testing::TestWithParam<Screen> {};

// The returned runner owns the running game, so a caller keeps it alive while it reads the scene.
// The result of the wait for the start is dropped here: a caller that depends on a started game
// checks gameStarted itself.
std::unique_ptr<headless::HeadlessRunner> StartWeek1(Screen screen) {
    headless::HeadlessOptions options;
    options.settings.screenWidth = screen.w;
    options.settings.screenHeight = screen.h;
    options.settings.randomSeed = 3;
    auto run = std::make_unique<headless::HeadlessRunner>(options);
    app::SetUpGame(app::Options{});
    // A static, so a value set by an earlier test in the same process would still be there.
    game::GameManager::actualSong = 0;
    // The store is filled before the scene loads, so that the scene finds the mode, week and
    // difficulty when it starts.
    run->store().SetString("gamemode", "storymode");
    run->store().SetInt("Week", 1);
    run->store().SetInt("diff", 0);
    run->LoadScene(game::kGameSceneName);
    run->RunUntil([] { return game::GameManager::instance && game::GameManager::instance->gameStarted; }, 3);
    return run;
}

TEST_P(RealScene, RowsAre1372UnitsApartInLineWithTheirReceptors) {
    auto run = StartWeek1(GetParam());
    auto* gm = game::GameManager::instance.get();
    ASSERT_TRUE(gm && gm->gameStarted);
    auto* spawner = gm->arrowSpawner.get();
    ASSERT_NE(spawner, nullptr);
    engine::GameObject* spawn[4] = {spawner->arrowLeft.get(), spawner->arrowDown.get(), spawner->arrowTop.get(),
                                    spawner->arrowRight.get()};
    game::ArrowTopFixed* receptors[4] = {gm->left.get(), gm->down.get(), gm->up.get(), gm->right.get()};
    // Rows scale with the visible world width: a width of 1080 units gives 1080 / 20 = 54.
    const float scale = game::ScreenSize::GetScreenToWorldWidth() / 20;
    for (int lane = 0; lane < 4; ++lane) {
        ASSERT_TRUE(spawn[lane] && receptors[lane]);
        engine::Vec3 s = engine::Position(*spawn[lane]), r = engine::Position(receptors[lane]->gameObject());
        // The signed difference also checks that the spawn row lies above its receptors, not just
        // that the gap is right.
        EXPECT_NEAR(s.y - r.y, game::lanes::kSpawnDistance, 0.5) << "lane " << lane;
        EXPECT_NEAR(s.x, r.x, 0.01) << "lane " << lane;
        EXPECT_FLOAT_EQ(engine::LocalScale(*spawn[lane]).x, scale);
        EXPECT_FLOAT_EQ(engine::LocalScale(receptors[lane]->gameObject()).x, scale);
    }
    // The check looks for a piece of the log message's wording, so the two have to change
    // together.
    EXPECT_FALSE(run->log().Contains("rows are")) << "the layout found the rows where the notes expect them";
}

INSTANTIATE_TEST_SUITE_P(Screens, RealScene, ::testing::Values(Screen{540, 960}, Screen{1080, 2340}, Screen{768, 1024}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             // Gives names such as 540x960; gtest accepts no spaces or punctuation
                             // in them.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// A plain TEST takes no parameter, so despite the shared suite name this runs once, on the one
// screen it passes to StartWeek1.
TEST(RealScene, TouchOnALaneButtonAsTheFirstNoteArrivesIsAPerfectHit) {
    // The hooks are static and their lambdas refer to locals of this test. The destructor clears
    // them even when an ASSERT returns early, and being declared first it runs last, after the
    // runner is gone.
    struct Unhook {
        ~Unhook() {
            game::ArrowSpawner::onNoteSpawned = nullptr;
            game::ArrowButtonController::onJudged = nullptr;
        }
    } unhook;
    struct Note {
        int lane = -1;
        double arrival = 0;
    } first;
    // Hooked before the scene starts so that no spawn is missed. Lane -1 means none yet, so later
    // notes leave the first one's lane and arrival alone.
    game::ArrowSpawner::onNoteSpawned = [&](int lane, float, double arrival) {
        if (first.lane < 0) first = {lane, arrival};
    };
    std::vector<std::string> judged;
    game::ArrowButtonController::onJudged = [&](int, bool hit, const std::string& j) {
        judged.push_back(hit ? j : "miss");
    };
    auto run = StartWeek1({540, 960});
    ASSERT_TRUE(run->RunUntil([&] { return first.lane >= 0; }, 30));

    // Lanes count left, down, up, right, and the three arrays further down keep this order because
    // first.lane indexes them all.
    const char* buttons[4] = {"arrowLeftBtn", "arrowDownBtn", "arrowTopBtn", "arrowRightBtn"};
    auto* button = testing_scenes::FindInActiveScene(buttons[first.lane]);
    ASSERT_NE(button, nullptr);
    engine::Rect r = engine::Get<engine::UiRect>(*button)->ScreenRect();
    run->Tap(1, {r.x + r.w / 2, r.y + r.h / 2}, first.arrival, 0.1);
    // Running slightly past the arrival lets the tap be taken and judged before anything is
    // checked.
    run->RunUntilTime(first.arrival + 0.05);

    auto* gm = game::GameManager::instance.get();
    // Comparing the whole list also fails on an extra judgement or a miss beside the perfect hit.
    ASSERT_EQ(judged, std::vector<std::string>{"perfect"});
    EXPECT_EQ(gm->totalClicked, 1);
    game::ArrowTopFixed* receptors[4] = {gm->left.get(), gm->down.get(), gm->up.get(), gm->right.get()};
    const char* states[4] = {"left confirm", "down confirm", "up confirm", "right confirm"};
    const char* poses[4] = {"BF NOTE LEFT", "BF NOTE DOWN", "BF NOTE UP", "BF NOTE RIGHT"};
    EXPECT_EQ(receptors[first.lane]->animC->CurrentState(), states[first.lane]);
    EXPECT_EQ(gm->playerAnim->CurrentState(), poses[first.lane]);
    EXPECT_EQ(receptors[first.lane]->animC_juicy->CurrentState(), "JUICY");
    EXPECT_TRUE(gm->cameraCtrl->focusedOnPlayer);
}

}  // namespace

#endif  // ARROWDUEL_HAVE_SIMULATE
