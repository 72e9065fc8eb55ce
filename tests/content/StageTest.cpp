// The stage and lane pieces: what the game scene finds on them, and that the
// poses it plays exist and come back to idle.
#include <gtest/gtest.h>

#include "SceneLookup.h"
#include "backends/headless/HeadlessRunner.h"
#include "content/ShippedContent.h"
#include "engine/Animator.h"
#include "engine/ObjectFwd.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "gameplay/SpriteScaler.h"
#include "scenes/SettingsScene.h"

namespace {

using engine::Resources;

// Each test gets its own runner with an empty scene loaded, so the pieces it makes are not mixed
// with those of a real game scene.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before anything is loaded, since Make and the picture tests find their
        // resources by path.
        content::RegisterShippedContent();
        engine::SceneManager::Register("Empty", [](engine::Scene&) {});
        runner.LoadScene("Empty");
    }

    // Makes a fresh object from the prefab at the path, so playing its animations does not touch
    // the prefab that other code loads.
    engine::GameObject& Make(const std::string& path) {
        auto prefab = Resources::Load<engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return engine::Instantiate(prefab->Root());
    }

    // Plays a state, runs the clock, and tells which state the animator is in.
    std::string AfterPlaying(engine::Animator& animator, const std::string& state, double seconds) {
        animator.Play(state);
        // Play takes effect at once, before the clock moves. Without this check a state that never
        // started would look like one that had already returned to idle.
        EXPECT_EQ(animator.CurrentState(), state);
        runner.RunSeconds(seconds);
        return animator.CurrentState();
    }

    headless::HeadlessRunner runner;
};

TEST_F(Stage, BackgroundsFillTheViewWidth) {
    for (int w = 0; w < 6; ++w) {
        auto& bg = Make("Backgrounds/Background _ Week" + std::to_string(w));
        auto* renderer = engine::Get<engine::SpriteRenderer>(bg);
        ASSERT_TRUE(renderer && renderer->sprite);
        engine::Vec2 size = renderer->sprite->Size();
        // All six backgrounds must have the same size, 1 by 2.4 units within 0.01, and the same
        // scaler offset, so that one week can stand in for another without new numbers.
        EXPECT_NEAR(size.x, 1.0f, 0.01f);
        EXPECT_NEAR(size.y, 2.4f, 0.01f);
        auto* scaler = engine::Get<game::SpriteScaler>(bg);
        ASSERT_TRUE(scaler);
        EXPECT_EQ(scaler->offset, 1.0f);
    }
}

TEST_F(Stage, OpponentsSingAndReturnToIdle) {
    for (int w = 0; w < 6; ++w) {
        SCOPED_TRACE("Players/" + std::to_string(w));
        auto& opponent = Make("Players/" + std::to_string(w));
        ASSERT_TRUE(engine::Get<engine::SpriteRenderer>(opponent));
        auto* animator = engine::Get<engine::Animator>(opponent);
        ASSERT_TRUE(animator && animator->controller);
        // The poses are played one after another on the same animator, so each has to be back at
        // IDLE within a second, ready for the next.
        for (const char* pose : {"LEFT", "DOWN", "UP", "RIGHT"}) EXPECT_EQ(AfterPlaying(*animator, pose, 1.0), "IDLE") << pose;
        // Feet at the origin, about four units tall.
        engine::Vec2 size = animator->controller->FindState("IDLE")->frames[0].sprite->Size();
        EXPECT_GT(size.y, 3.5f);
        EXPECT_LT(size.y, 4.8f);
    }
}

TEST_F(Stage, PlayersHaveEveryPose) {
    // Both player prefabs have to answer to the same state names, so that code playing "BF NOTE
    // LEFT" works with either.
    for (const char* path : {"Bf/PlayerBf", "Bf/PlayerBox"}) {
        SCOPED_TRACE(path);
        auto& player = Make(path);
        auto* animator = engine::Get<engine::Animator>(player);
        ASSERT_TRUE(animator && animator->controller && engine::Get<engine::SpriteRenderer>(player));
        EXPECT_EQ(animator->controller->defaultState, "BF IDLE");
        // The parameter has to be there with the value 1 before anything sets it.
        EXPECT_EQ(animator->GetFloat("motionT"), 1.0f);
        for (const char* lane : {"LEFT", "DOWN", "UP", "RIGHT"}) {
            // The state names are put together from the lane: "BF NOTE LEFT" for a hit and "BF
            // NOTE LEFT MISS" for a miss, eight in all for each player.
            EXPECT_EQ(AfterPlaying(*animator, std::string("BF NOTE ") + lane, 1.0), "BF IDLE");
            EXPECT_EQ(AfterPlaying(*animator, std::string("BF NOTE ") + lane + " MISS", 1.0), "BF IDLE");
        }
        // The scare outlasts the other poses: it still shows after 0.5 seconds, and after 1.5
        // more, 2 seconds in all, it must have ended by itself.
        EXPECT_EQ(AfterPlaying(*animator, "BF SCARED", 0.5), "BF SCARED");
        runner.RunSeconds(1.5);
        EXPECT_EQ(animator->CurrentState(), "BF IDLE");
    }
}

TEST_F(Stage, WalkerWalks) {
    auto& walker = Make("Stage/Walker");
    auto* animator = engine::Get<engine::Animator>(walker);
    ASSERT_TRUE(animator && engine::Get<engine::SpriteRenderer>(walker));
    // Nothing is played here, so the walker has to reach WALK by itself. The state must loop, as
    // otherwise the walk would end after one pass.
    runner.RunSeconds(0.2);
    EXPECT_EQ(animator->CurrentState(), "WALK");
    const auto* state = animator->controller->FindState("WALK");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->loop);
}

TEST_F(Stage, LaneArrowsCarryAHiddenTail) {
    for (const char* lane : {"Left", "Down", "Up", "Right"}) {
        SCOPED_TRACE(lane);
        auto& arrow = Make(std::string("Lanes/Arrow") + lane);
        auto* renderer = engine::Get<engine::SpriteRenderer>(arrow);
        ASSERT_TRUE(renderer && renderer->sprite);
        engine::Vec2 size = renderer->sprite->Size();
        // The arrows may differ a little in outline, so each side may measure from 1.9 to 2.5
        // units.
        EXPECT_NEAR(size.x, 2.2f, 0.3f);
        EXPECT_NEAR(size.y, 2.2f, 0.3f);
        const auto children = testing_scenes::ChildrenOf(arrow);
        ASSERT_GE(children.size(), 1u);
        // The tail is taken by position, so it has to stay the arrow's first child; a child placed
        // before it would be checked in its stead.
        auto& tail = *children[0];
        EXPECT_TRUE(engine::Get<engine::TrailRenderer>(tail));
        // The tail starts switched off, so an arrow shows none until something turns it on.
        EXPECT_FALSE(engine::ActiveSelf(tail));
    }
}

TEST_F(Stage, ReceptorsPressAndConfirm) {
    for (const char* lane : {"left", "down", "up", "right"}) {
        std::string name = lane;
        // Resource paths capitalise the lane and state names do not: "left" becomes "Left" for
        // Lanes/ReceptorLeft, while its states stay "left idle", "left press" and "left confirm".
        name[0] = char(name[0] - 'a' + 'A');
        auto& receptor = Make("Lanes/Receptor" + name);
        auto* animator = engine::Get<engine::Animator>(receptor);
        ASSERT_TRUE(animator && engine::Get<engine::SpriteRenderer>(receptor));
        EXPECT_EQ(animator->CurrentState(), std::string(lane) + " idle");
        EXPECT_EQ(animator->GetFloat("motionT"), 1.0f);
        // Half a second is enough for a press or a confirm to finish and leave the receptor idle
        // again.
        EXPECT_EQ(AfterPlaying(*animator, std::string(lane) + " press", 0.5), std::string(lane) + " idle");
        EXPECT_EQ(AfterPlaying(*animator, std::string(lane) + " confirm", 0.5), std::string(lane) + " idle");
        // The confirm state must not name a motion-time parameter, although the receptor does
        // carry motionT.
        EXPECT_TRUE(animator->controller->FindState(std::string(lane) + " confirm")->motionTimeParameter.empty());
    }
}

TEST_F(Stage, JuicyBurstsThenHides) {
    auto& juicy = Make("Lanes/Juicy");
    auto* animator = engine::Get<engine::Animator>(juicy);
    ASSERT_TRUE(animator);
    // The resting state is taken from the controller, so it can be renamed without changing this
    // test.
    const auto* idle = animator->controller->FindState(animator->controller->defaultState);
    ASSERT_TRUE(idle);
    // There are two ways to be invisible at rest, and either will do: a sprite without shapes, or
    // a tint with no opacity.
    EXPECT_TRUE(idle->frames[0].sprite->shapes.empty() || idle->frames[0].tint.a == 0);
    EXPECT_EQ(AfterPlaying(*animator, "JUICY", 0.5), animator->controller->defaultState);
}

TEST_F(Stage, Pictures) {
    for (const char* path : {"Pictures/Judgement/Perfect", "Pictures/Judgement/Good", "Pictures/Judgement/Bad"}) {
        auto picture = Resources::Load<engine::Sprite>(path);
        ASSERT_TRUE(picture) << path;
        EXPECT_GT(picture->Size().x, picture->Size().y * 1.5f) << path;  // a word, wider than tall
    }
    // The pictures are numbered from 1, one for each of the 18 shipped songs, so a new song needs
    // a picture and a higher limit here.
    for (int i = 1; i <= 18; ++i) EXPECT_TRUE(Resources::Load<engine::Sprite>("Pictures/Freeplay/" + std::to_string(i))) << i;
}

// The settings name each lane's keys in the colour its notes are drawn in.
TEST_F(Stage, TheSettingsShowEachLanesKeysInItsNotesColour) {
    // Registered here because the fixture sets up only the empty scene; loading it then puts the
    // settings in that scene's place.
    engine::SceneManager::Register("Settings", game::BuildSettingsScene);
    runner.LoadScene("Settings");
    runner.RunFrames(2);
    // The two lists are read with the same index, so their order has to match: the label
    // "LEFT_label" is held against the prefab Lanes/ArrowLeft.
    const char* lanes[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    const char* pieces[4] = {"Left", "Down", "Up", "Right"};
    for (int lane = 0; lane < 4; ++lane) {
        auto* label = testing_scenes::FindInActiveScene(std::string(lanes[lane]) + "_label");
        ASSERT_NE(label, nullptr) << lanes[lane];
        const engine::Color shown = engine::Get<engine::UiText>(*label)->color;
        auto note = Resources::Load<engine::Prefab>(std::string("Lanes/Arrow") + pieces[lane]);
        ASSERT_TRUE(note);
        // Read straight from the prefab's root; no copy is put into the settings scene.
        const auto& sprite = engine::Get<engine::SpriteRenderer>(note->Root())->sprite;
        bool inTheNote = false;
        // A note is drawn from several shapes, and the label's colour has to equal that of at
        // least one exactly. Recolouring the arrows or the labels alone breaks this.
        for (const auto& shape : sprite->shapes) inTheNote = inTheNote || shape.color == shown;
        EXPECT_TRUE(inTheNote) << lanes[lane];
    }
}

}  // namespace
