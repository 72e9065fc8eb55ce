// The stage actors, the view measures and the rewarded-video manager, each in
// a small scene made by the test.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/Player2.h"
#include "gameplay/ScreenSize.h"
#include "gameplay/SpriteScaler.h"

namespace {

using engine::GameObject;
using engine::Vec3;

headless::HeadlessOptions Screen(int w, int h) {
    headless::HeadlessOptions o;
    o.settings.screenWidth = w;
    o.settings.screenHeight = h;
    o.settings.randomSeed = 3;
    return o;
}

// The orthographic size is half the height of the view, so the view is 1920 units high on every
// screen and its width is 1920 * w / h.
void AddCamera(engine::Scene& scene) {
    GameObject& cam = scene.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition(Vec3(0, 0, -10));
    cam.Add<engine::Camera>().orthographicSize = 960;
}

// ---- Focus control ---------------------------------------------------------

class Focus : public testing::Test {
protected:
    headless::HeadlessRunner run;
    // Both point at objects the scene owns, and are set only once LoadScene has run the builder
    // registered in SetUp.
    game::CameraCtrl* ctrl = nullptr;
    GameObject* stage = nullptr;

    void SetUp() override {
        engine::SceneManager::Register("Stage", [this](engine::Scene& scene) {
            GameObject& player = scene.Create("PlayerPos");
            player.SetPosition(Vec3(-100, 50, 0));
            player.SetLocalScale(Vec3(1.5f, 1.5f, 1));
            GameObject& opponent = scene.Create("OpponentPos");
            opponent.SetPosition(Vec3(100, -50, 0));
            opponent.SetLocalScale(Vec3(0.5f, 0.5f, 1));
            stage = &scene.Create("WholeScene");
            ctrl = &scene.Create("CameraCtrl").Add<game::CameraCtrl>();
            // The two markers hold the framing itself: a focus brings the stage to the marker's
            // position and scale, so focusing on the player ends at (-100, 50) and scale 1.5.
            ctrl->playerPos = player;
            ctrl->opponentPos = opponent;
            ctrl->wholeScene = *stage;
        });
        run.LoadScene("Stage");
    }
};

TEST_F(Focus, MovesAndScalesTheStageOverHalfASecond) {
    ctrl->FocusOnPlayer();
    EXPECT_TRUE(ctrl->focusedOnPlayer) << "set at once";
    // Halfway through, the stage only has to be somewhere between start and goal, which leaves the
    // easing curve free to change.
    run.RunSeconds(0.25);
    EXPECT_GT(stage->Position().x, -100.0f);
    EXPECT_LT(stage->Position().x, 0.0f);
    run.RunSeconds(0.3);
    EXPECT_NEAR(stage->Position().x, -100.0f, 1e-3);
    EXPECT_NEAR(stage->Position().y, 50.0f, 1e-3);
    EXPECT_NEAR(stage->LocalScale().x, 1.5f, 1e-5);
    EXPECT_NEAR(stage->LocalScale().y, 1.5f, 1e-5);
}

// The stage starts at the origin and not at the opponent's marker, so a focus that did run would
// show as movement towards x = 100.
TEST_F(Focus, IsIdleWhenAlreadyThere) {
    // Framed on the opponent at start: the opponent's focus does nothing.
    ctrl->FocusOnOpponent();
    run.RunSeconds(0.6);
    EXPECT_EQ(stage->Position(), Vec3(0, 0, 0));
    ctrl->FocusOnPlayer();
    run.RunSeconds(0.1);
    const Vec3 midway = stage->Position();
    ctrl->FocusOnPlayer();  // a second press starts nothing new
    run.RunSeconds(0.6);
    EXPECT_NEAR(stage->Position().x, -100.0f, 1e-3);
    // Proves that the sample at 0.1 s was taken in motion, so the second press did fall inside a
    // running change.
    EXPECT_NE(midway, stage->Position());
}

// The player's change runs from 0 to 0.5 s and the opponent's from 0.2 to 0.7 s, both on the same
// stage. The sample at 0.4 s falls where they overlap, and the final checks come at 0.8 s, after
// both have ended.
TEST_F(Focus, OpposingChangesDoNotCancelEachOther) {
    ctrl->FocusOnPlayer();
    run.RunSeconds(0.2);
    ctrl->FocusOnOpponent();
    EXPECT_FALSE(ctrl->focusedOnPlayer);
    // Both pairs run on: the player's ends first, the opponent's writes last.
    run.RunSeconds(0.2);
    const Vec3 during = stage->Position();
    run.RunSeconds(0.4);
    EXPECT_NEAR(stage->Position().x, 100.0f, 1e-3);
    EXPECT_NEAR(stage->LocalScale().x, 0.5f, 1e-5);
    EXPECT_NE(during, stage->Position());
}

// ---- The opponent singer ---------------------------------------------------

TEST(Player2, EachLanePlaysItsPoseWhateverTheHold) {
    headless::HeadlessRunner run;
    game::Player2* singer = nullptr;
    engine::Animator* anim = nullptr;
    engine::SceneManager::Register("Sing", [&](engine::Scene& scene) {
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->defaultState = "IDLE";
        // The singer's poses are found by these state names, so they must match what the Sing
        // methods ask for.
        for (const char* s : {"IDLE", "LEFT", "DOWN", "UP", "RIGHT"})
            controller->states.push_back(engine::AnimationState{s, {engine::AnimationFrame{}}, true, "", ""});
        GameObject& opponent = scene.Create("Opponent");
        anim = &opponent.Add<engine::Animator>();
        anim->controller = controller;
        singer = &scene.Create("Player2").Add<game::Player2>();
        singer->animC = *anim;
    });
    run.LoadScene("Sing");
    // No frame runs between a call and its check: the state has to change within the call itself.
    singer->SingLeft(0);
    EXPECT_EQ(anim->CurrentState(), "LEFT");
    singer->SingDown(1500);
    EXPECT_EQ(anim->CurrentState(), "DOWN");
    singer->SingUp(0);
    EXPECT_EQ(anim->CurrentState(), "UP");
    singer->SingRight(99999);
    EXPECT_EQ(anim->CurrentState(), "RIGHT");
}

// ---- View measures ---------------------------------------------------------

struct ViewCase {
    int w, h;
    float width;  // world units
};

class ViewSize : public testing::TestWithParam<ViewCase> {};

// The scaler gives x and y the same value, the view's width times its offset, and leaves z at 1.
// For a view 1080 wide and an offset of 1.25 that is 1350 on both axes.
TEST_P(ViewSize, FollowsTheCameraAndScalesBackgrounds) {
    headless::HeadlessRunner run(Screen(GetParam().w, GetParam().h));
    GameObject* background = nullptr;
    engine::SceneManager::Register("View", [&](engine::Scene& scene) {
        AddCamera(scene);
        background = &scene.Create("Background");
        background->Add<game::SpriteScaler>().offset = 1.25f;
    });
    run.LoadScene("View");
    run.RunFrame();
    EXPECT_NEAR(game::ScreenSize::GetScreenToWorldHeight(), 1920.0f, 0.01f);
    EXPECT_NEAR(game::ScreenSize::GetScreenToWorldWidth(), GetParam().width, 0.01f);
    const float s = GetParam().width * 1.25f;
    EXPECT_NEAR(background->LocalScale().x, s, 0.01f);
    EXPECT_NEAR(background->LocalScale().y, s, 0.01f);
    EXPECT_EQ(background->LocalScale().z, 1.0f);
}

// The first two screens differ in pixels but not in shape, so both see 1080 units. The tall one
// sees about 823.
INSTANTIATE_TEST_SUITE_P(Screens, ViewSize,
                         testing::Values(ViewCase{1080, 1920, 1080}, ViewCase{540, 960, 1080},
                                         ViewCase{1080, 2520, 1920.0f * 1080 / 2520}));

// The game scene hangs its background on the stage, which frames one singer
// or the other: moved 50 units to a side and scaled 1.1. On a tall phone the
// view is narrower than the stage's extra tenth covers, and a column of the
// camera's clear colour showed at one edge.
struct FramedCase {
    int w, h;
    // Where the stage stands when the scene loads; the test then tries the mirrored position too.
    float stageX;
};

class FramedBackground : public testing::TestWithParam<FramedCase> {};

// At 390 by 844 the view is about 887 units wide. Scaled by 1.1, a background of that width
// reaches 488 units from its centre, but with the stage 50 units aside it must reach 494, so the
// scaler has to make it wider than the view.
TEST_P(FramedBackground, CoversTheViewFromEitherFraming) {
    const FramedCase c = GetParam();
    headless::HeadlessRunner run(Screen(c.w, c.h));
    GameObject* stage = nullptr;
    GameObject* background = nullptr;
    engine::SceneManager::Register("Framed", [&](engine::Scene& scene) {
        AddCamera(scene);
        stage = &scene.Create("WholeScene");
        stage->SetPosition(Vec3(c.stageX, 30, 0));
        stage->SetLocalScale(Vec3(1.1f, 1.1f, 1));
        background = &scene.Create("Background", stage);
        background->Add<game::SpriteScaler>().offset = 1;
    });
    run.LoadScene("Framed");
    run.RunFrame();
    const float view = game::ScreenSize::GetScreenToWorldWidth();
    // No frame runs after the stage moves, so the scale settled under the first framing must
    // already cover the second.
    for (float x : {c.stageX, -c.stageX}) {  // the framing it started in, and the other
        stage->SetPosition(Vec3(x, 30, 0));
        // The lossy scale includes the stage's 1.1, and the sprite is one unit wide at scale 1, so
        // half the scale is the distance from centre to edge.
        const float half = background->LossyScale().x / 2, centre = background->Position().x;
        EXPECT_LE(centre - half, -view / 2) << "the left edge shows, stage at " << x;
        EXPECT_GE(centre + half, view / 2) << "the right edge shows, stage at " << x;
    }
    // Where the plain view width already covers it, it keeps that scale.
    if (view * 1.1f / 2 >= view / 2 + std::fabs(c.stageX) + 2) {
        // Holds for 540 by 960, where 594 units of reach meet the 592 asked for, and for 1536 by
        // 2048, with 792 against 772. The three narrower views fall short and skip this check.
        EXPECT_NEAR(background->LocalScale().x, view, 0.01f);
    }
}

// The list mixes views that need the wider background with ones that don't, and one case starts
// from the left framing.
INSTANTIATE_TEST_SUITE_P(Screens, FramedBackground,
                         testing::Values(FramedCase{540, 960, 50}, FramedCase{390, 844, 50},
                                         FramedCase{1080, 2340, 50}, FramedCase{1170, 2532, -50},
                                         FramedCase{1536, 2048, 50}));

}  // namespace
