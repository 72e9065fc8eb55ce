// Hidden objects cost the frame nothing, and come back in their place: the
// host calls only enabled components of active objects, in registration
// order, whatever was switched off and on in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Time.h"

namespace {

using namespace enginetest;
using engine::GameObject;

class ActiveListsTest : public EngineTest {};

// Labels of the Update calls of one frame, in order.
Strings UpdatesOf(headless::HeadlessRunner& run) {
    Calls().clear();
    run.RunFrame();
    Strings out;
    for (auto& c : Calls())
        if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) out.push_back(c.substr(0, c.size() - 7));
    return out;
}

TEST_F(ActiveListsTest, SwitchedBackOnComponentsUpdateInTheirOwnPlace) {
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d"}) {
        objects.push_back(&Make(name));
        Rec(*objects.back(), name);
    }
    run.RunFrame();
    EXPECT_EQ(UpdatesOf(run), (Strings{"a", "b", "c", "d"}));
    objects[1]->SetActive(false);
    objects[0]->Get<Recorder>()->SetEnabled(false);
    EXPECT_EQ(UpdatesOf(run), (Strings{"c", "d"}));
    objects[1]->SetActive(true);  // back before c, as registered
    EXPECT_EQ(UpdatesOf(run), (Strings{"b", "c", "d"}));
    objects[0]->Get<Recorder>()->SetEnabled(true);
    objects[3]->SetActive(false);
    objects[3]->SetActive(true);
    EXPECT_EQ(UpdatesOf(run), (Strings{"a", "b", "c", "d"}));
}

// Turns another component on or off in its Update.
class Switcher : public engine::Component {
public:
    engine::Ref<GameObject> target;
    bool turnOn = true;
    void Update() override {
        if (target) target->SetActive(turnOn);
    }
};

// A component switched on during the Update phase is called in the same
// phase when it comes later in registration order, and in the next frame
// when it comes earlier: the same as a walk over every component.
TEST_F(ActiveListsTest, SwitchedOnDuringUpdatesIsMetInItsPlace) {
    GameObject& early = Make("early");
    Rec(early, "early");
    GameObject& switcher = Make("switcher");
    auto& s = switcher.Add<Switcher>();
    GameObject& late = Make("late");
    Rec(late, "late");
    run.RunFrame();
    early.SetActive(false);
    late.SetActive(false);
    run.RunFrame();

    s.target = late;
    EXPECT_EQ(UpdatesOf(run), (Strings{"late"}));
    late.SetActive(false);
    s.target = early;
    EXPECT_EQ(UpdatesOf(run), (Strings{})) << "early was passed before the switch";
    s.target = {};
    EXPECT_EQ(UpdatesOf(run), (Strings{"early"}));
}

// Steps a counter in every physics step.
class Stepper : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(ActiveListsTest, ThousandsOfHiddenObjectsGetNoCallsAndWakeWhenShown) {
    GameObject& parent = Make("notes");
    std::vector<Stepper*> steppers;
    for (int i = 0; i < 2000; ++i) {
        GameObject& note = Make("note", &parent);
        steppers.push_back(&note.Add<Stepper>());
        Rec(note, "note" + std::to_string(i));
    }
    run.RunFrame();
    for (int i = 0; i < 2000; ++i)
        if (i != 1234) parent.GetChild(static_cast<size_t>(i)).SetActive(false);
    int before = steppers[0]->steps;
    EXPECT_EQ(UpdatesOf(run), (Strings{"note1234"}));
    EXPECT_EQ(steppers[0]->steps, before);
    EXPECT_GT(steppers[1234]->steps, 0);

    parent.GetChild(7).SetActive(true);
    EXPECT_EQ(UpdatesOf(run), (Strings{"note7", "note1234"}));
    EXPECT_GT(steppers[7]->steps, before);
    EXPECT_TRUE(parent.GetChild(7).ActiveInHierarchy());
    EXPECT_FALSE(parent.GetChild(8).ActiveInHierarchy());
}

TEST_F(ActiveListsTest, ActiveInHierarchyFollowsAncestorsParentsAndCopies) {
    GameObject& root = Make("root");
    GameObject& mid = Make("mid", &root);
    GameObject& leaf = Make("leaf", &mid);
    GameObject& off = Make("off", &mid);
    off.SetActive(false);
    GameObject& under = Make("under", &off);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(under.ActiveInHierarchy()) << "made under an inactive object";

    root.SetActive(false);
    EXPECT_FALSE(mid.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(under.ActiveInHierarchy()) << "its own parent is still off";

    leaf.SetParent(&off);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    off.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_TRUE(under.ActiveInHierarchy());
    leaf.SetParent(nullptr);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    off.SetActive(false);
    GameObject& copy = engine::Instantiate(off, &root);
    EXPECT_FALSE(copy.ActiveInHierarchy());
    ASSERT_EQ(copy.ChildCount(), 1u);
    EXPECT_FALSE(copy.GetChild(0).ActiveInHierarchy());
    copy.SetActive(true);
    EXPECT_TRUE(copy.GetChild(0).ActiveInHierarchy());
}

// The draw list keeps tree order among siblings that were hidden and shown.
TEST_F(ActiveListsTest, ShownAgainIsDrawnInItsTreePlace) {
    auto& camera = Make("Camera");
    camera.SetTag("MainCamera");
    camera.Add<engine::Camera>();
    GameObject& parent = Make("row");
    auto sprite = std::make_shared<engine::Sprite>();
    engine::Shape square;
    square.kind = engine::Shape::Kind::Rect;
    square.size = {10, 10};
    sprite->shapes = {square};
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 4; ++i) {
        GameObject& piece = Make("piece", &parent);
        piece.SetLocalPosition({static_cast<float>(100 * i), 0, 0});
        piece.Add<engine::SpriteRenderer>().sprite = sprite;
        pieces.push_back(&piece);
    }
    run.RunFrame();
    // The left edge of each drawn square, in drawing order.
    auto lefts = [&] {
        std::vector<int> out;
        for (auto& item : run.host().BuildDrawList().items)
            out.push_back(static_cast<int>(std::get<platform::DrawGeometry>(item).vertices[0].x));
        return out;
    };
    std::vector<int> all = lefts();
    ASSERT_EQ(all.size(), 4u);
    pieces[1]->SetActive(false);
    pieces[2]->SetActive(false);
    EXPECT_EQ(lefts(), (std::vector<int>{all[0], all[3]}));
    pieces[2]->SetActive(true);
    pieces[1]->SetActive(true);
    EXPECT_EQ(lefts(), all);
    engine::Destroy(*pieces[0]);
    run.RunFrame();
    EXPECT_EQ(lefts(), (std::vector<int>{all[1], all[2], all[3]}));
}

}  // namespace
