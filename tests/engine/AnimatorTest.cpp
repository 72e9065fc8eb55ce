// Animators: states in game time, parameters, and the pose when drawing.
#include <gtest/gtest.h>

#include <memory>

#include "HostServicesTest.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "engine/Time.h"

using namespace engine;
using namespace enginetest;

namespace {

// Steps an Animator through a small set of states and checks which state and frame it shows as
// time passes, parameters change and the picture is drawn. The tests get their animator from
// AddPoseAnimator, which gives it a fresh controller from PoseController, so the frame lengths set
// there decide how long the runs below must be.
std::shared_ptr<AnimatorController> PoseController() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    AnimationFrame tick;
    tick.duration = 0.1f;
    AnimationState idle{"Idle", {tick, tick}, true, "", ""};
    AnimationFrame left;
    left.duration = 0.2f;
    left.offset = {5, 0, 0};
    AnimationState pose{"Left", {left}, false, "Idle", ""};
    AnimationState held{"Held", {tick, tick}, false, "", ""};
    AnimationState meter{"Meter", {{}, {}, {}, {}}, false, "", "fill"};
    c->states = {idle, pose, held, meter};
    // The empty source name lets a true "hold" lead to Held from a state it does not name, here
    // Idle; the way back names Held as its source.
    c->transitions = {{"", "Held", "hold", true}, {"Held", "Idle", "hold", false}};
    return c;
}

Animator& AddPoseAnimator(GameObject& o) {
    auto& a = o.Add<Animator>();
    a.controller = PoseController();
    return a;
}

TEST_F(HostServicesTest, AnimatorPlaysStatesInGameTimeAndReturnsToIdle) {
    GameObject& o = Make("bf");
    o.Add<SpriteRenderer>();
    auto& a = AddPoseAnimator(o);
    a.Play("Idle");
    run.RunFrame();
    EXPECT_EQ(a.CurrentState(), "Idle");
    a.Play("Left");
    EXPECT_EQ(a.CurrentFrame()->offset.x, 5);
    Time::SetTimeScale(0);
    run.RunSeconds(1);
    EXPECT_EQ(a.CurrentState(), "Left") << "stands still at rate 0";
    Time::SetTimeScale(1);
    // Left lasts 0.2 s, so 0.25 s ends it and its follow-on state Idle takes over.
    run.RunSeconds(0.25);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(HostServicesTest, DisabledAnimatorHoldsItsFrame) {
    GameObject& o = Make("bf");
    auto& a = AddPoseAnimator(o);
    a.Play("Left");
    a.SetEnabled(false);
    run.RunSeconds(1);
    EXPECT_EQ(a.CurrentState(), "Left");
    a.SetEnabled(true);
    run.RunSeconds(0.3);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(HostServicesTest, AnimatorParametersAndUnknownStates) {
    GameObject& o = Make("arrow");
    auto& a = AddPoseAnimator(o);
    a.Play("Idle");
    a.SetBool("hold", true);
    EXPECT_EQ(a.CurrentState(), "Held");
    EXPECT_TRUE(a.GetBool("hold"));
    a.SetBool("hold", false);
    EXPECT_EQ(a.CurrentState(), "Idle");
    a.Play("Meter");
    a.SetFloat("fill", 0.6f);
    // This must be a reference: the check below compares addresses, and a copy of the frames would
    // have others. The value 0.6 lies between 2/4 and 3/4, which picks index 2 of the four frames.
    auto& frames = a.controller->FindState("Meter")->frames;
    EXPECT_EQ(a.CurrentFrame(), &frames[2]);
    a.Play("Nope");
    EXPECT_EQ(a.CurrentState(), "Meter");
    EXPECT_EQ(run.log().Count("Animator: no state \"Nope\" on arrow"), 1);
}

TEST_F(HostServicesTest, AnimatorPoseIsAppliedWhenDrawing) {
    MainCamera({0, 0, 0}, 480);
    auto square = std::make_shared<Sprite>();
    Shape rect;
    rect.kind = Shape::Kind::Rect;
    rect.size = {2, 2};
    square->shapes = {rect};
    GameObject& o = Make("bf");
    o.Add<SpriteRenderer>().sprite = square;
    auto& a = AddPoseAnimator(o);
    a.Play("Left");  // offset 5 units to the right
    // One unit is one pixel here and world x 0 is pixel 270, so the left edge is 270 + 5 - 1 =
    // 274.
    const auto& g = Geometry(run.Draw(), 0);
    EXPECT_NEAR(g.vertices[0].x, 270 + 5 - 1, 1e-3);
    EXPECT_EQ(o.Position().x, 0) << "the transform is not touched";
}

}  // namespace
