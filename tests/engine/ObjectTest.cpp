// Objects and components: the order of the host's calls, activation,
// template copies and destruction at the end of the frame.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Ui.h"
#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

using namespace engine;
using namespace enginetest;

namespace {

// Drives a live scene through whole frames and compares the exact list of calls that Recorder
// components leave in a shared log, where an entry is found by its label. A test builds objects
// with Make, acts on them, and runs frames with run.RunFrame or its relatives, because Start,
// Update and the removal of destroyed objects happen only inside a frame. Activation and enabling
// take effect at the call itself, so those checks need no frame. Passing true to CallsOf keeps the
// Update entries in the list, and without it they are left out. Later tests use the same fixture
// for copies, transforms and scale notices.
class LifecycleTest : public enginetest::EngineTest {};

TEST_F(LifecycleTest, CallsComeInTheExpectedOrder) {
    GameObject& o = Make("o");
    Rec(o, "A");
    EXPECT_EQ(CallsOf("A"), (Strings{"Awake", "OnEnable"}));  // at Add, outside a builder
    run.RunFrame();
    EXPECT_EQ(CallsOf("A", true), (Strings{"Awake", "OnEnable", "Start", "Update"}));
    run.RunFrame();
    // Four calls from the first frame plus one more Update: Start is not repeated.
    EXPECT_EQ(CallsOf("A", true).size(), 5u);
    Destroy(o);
    EXPECT_EQ(CallsOf("A", true).back(), "Update");  // nothing at the call itself
    run.RunFrame();
    // Destroyed objects get no Update in the frame of the Destroy.
    EXPECT_EQ(CallsOf("A", true), (Strings{"Awake", "OnEnable", "Start", "Update", "Update", "OnDisable", "OnDestroy"}));
}

// A component made during a frame starts at the beginning of the next one,
// and gets no Update before it.
class Spawner : public Component {
public:
    GameObject* made = nullptr;
    void Update() override {
        // Update runs each frame, so without this guard the second frame would make another B, and
        // its Awake and OnEnable would spoil the exact list the test compares.
        if (made) return;
        made = &gameObject().GetScene().Create("child");
        made->Add<Recorder>("B");
        Calls().push_back("spawned");
    }
};

TEST_F(LifecycleTest, CreatedDuringAFrameStartsOnTheNext) {
    Make("spawner").Add<Spawner>();
    run.RunFrame();  // spawner starts and updates: B made
    EXPECT_EQ(CallsOf("B", true), (Strings{"Awake", "OnEnable"}));
    run.RunFrame();
    EXPECT_EQ(CallsOf("B", true), (Strings{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabled) {
    GameObject& o = Make("o");
    Recorder& r = Rec(o, "A");
    // The component was enabled at Add, so it has had OnEnable and now gets the matching
    // OnDisable. Start is still owed, and three frames must pass without it.
    r.SetEnabled(false);
    run.RunFrames(3);
    EXPECT_EQ(CallsOf("A", true), (Strings{"Awake", "OnEnable", "OnDisable"}));
    // Enabling again gives a second OnEnable but no second Awake. The Start still owed then comes
    // in the next frame, ahead of the first Update.
    r.SetEnabled(true);
    run.RunFrame();
    EXPECT_EQ(CallsOf("A", true), (Strings{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update"}));
}

TEST_F(LifecycleTest, DeactivatingAnObjectDisablesItsChildrensComponents) {
    GameObject& parent = Make("parent");
    GameObject& child = Make("child", &parent);
    GameObject& grandchild = Make("grandchild", &child);
    GameObject& offChild = Make("off", &parent);
    Rec(parent, "P");
    Rec(child, "C");
    Rec(grandchild, "G");
    // This must come before the Recorder is added: outside a builder, Add on an active object
    // calls Awake at once.
    offChild.SetActive(false);
    Rec(offChild, "O");  // on an inactive object: no calls yet
    run.RunFrame();
    // Drops the calls from setup and the first frame, so the lists below show only what the
    // switching causes.
    Calls().clear();

    parent.SetActive(false);
    EXPECT_EQ(CallsOf("P"), (Strings{"OnDisable"}));
    EXPECT_EQ(CallsOf("C"), (Strings{"OnDisable"}));
    EXPECT_EQ(CallsOf("G"), (Strings{"OnDisable"}));
    EXPECT_TRUE(CallsOf("O").empty());
    // The object's own flag and the state it inherits are separate. Switching off the parent
    // leaves the grandchild's flag on, which is why it comes back by itself when the parent does.
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    EXPECT_TRUE(grandchild.ActiveSelf());
    run.RunFrame();
    // The single entry is the OnDisable from above; an Update in this frame would make it two.
    EXPECT_TRUE(CallsOf("G", true).size() == 1) << "no Update while inactive";

    Calls().clear();
    parent.SetActive(true);
    EXPECT_EQ(CallsOf("G"), (Strings{"OnEnable"}));
    EXPECT_TRUE(CallsOf("O").empty()) << "its own flag is still off";
    offChild.SetActive(true);
    EXPECT_EQ(CallsOf("O"), (Strings{"Awake", "OnEnable"}));  // first activation wakes it
}

TEST_F(LifecycleTest, BuilderComponentsAreCreatedAfterTheBuilderSetsTheirFields) {
    std::string seen;
    struct Configured : Component {
        std::string setting = "unset";
        // Awake and OnEnable write through this pointer without a null check, so it must be set
        // before either runs. Outside a builder that would be impossible, as Awake is called
        // inside Add.
        std::string* seen = nullptr;
        void Awake() override { *seen += "Awake:" + setting + ";"; }
        void OnEnable() override { *seen += "OnEnable:" + setting + ";"; }
    };
    SceneManager::Register("Built", [&](Scene& s) {
        auto& c = s.Create("thing").Add<Configured>();
        c.seen = &seen;
        c.setting = "from builder";
        seen += "builder done;";
    });
    // No frame is run by the test after this, so both calls must have been made by the time
    // LoadScene returns.
    run.LoadScene("Built");
    EXPECT_EQ(seen, "builder done;Awake:from builder;OnEnable:from builder;");
}

TEST_F(LifecycleTest, BuilderSettingsOfEnabledAndDestroyAreHonoured) {
    SceneManager::Register("Built", [&](Scene& s) {
        GameObject& a = s.Create("a");
        // Inside a builder the component has had no OnEnable yet, so switching it off leaves
        // nothing to undo: the list holds Awake alone, with no OnEnable and OnDisable pair as
        // there would be outside a builder.
        a.Add<Recorder>("Off").SetEnabled(false);
        GameObject& gone = s.Create("gone");
        gone.Add<Recorder>("Gone");
        // OnDestroy is left out as well, since it is owed only to a component that had its Awake.
        Destroy(gone);
    });
    run.LoadScene("Built");
    run.RunFrames(2);
    EXPECT_EQ(CallsOf("Off"), (Strings{"Awake"})) << "created, never enabled";
    EXPECT_TRUE(CallsOf("Gone").empty()) << "destroyed before it was created: no calls at all";
    EXPECT_EQ(scene().Find("gone"), nullptr);
}

TEST_F(LifecycleTest, InactiveInBuilderWakesOnFirstActivation) {
    SceneManager::Register("Built", [&](Scene& s) {
        GameObject& panel = s.Create("panel");
        panel.Add<Recorder>("Panel");
        // Here the object may be switched off after its component is added, because a builder's
        // components wait for their Awake until the builder has returned.
        panel.SetActive(false);
    });
    run.LoadScene("Built");
    run.RunFrames(2);
    EXPECT_TRUE(CallsOf("Panel").empty());
    // Find must also return inactive objects, as its result is used here without a check.
    scene().Find("panel")->SetActive(true);
    run.RunFrame();
    EXPECT_EQ(CallsOf("Panel", true), (Strings{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(LifecycleTest, DestroyIsCarriedOutAtTheEndOfTheFrameAndRefsReadEmpty) {
    GameObject& o = Make("o");
    GameObject& child = Make("child", &o);
    Recorder& r = Rec(child, "C");
    // Refs to the object, its child and the child's component show that one Destroy at the top
    // empties the references to everything below it.
    Ref<GameObject> ro(o), rchild(child);
    Ref<Recorder> rr(r);
    run.RunFrame();
    Destroy(o);
    EXPECT_TRUE(ro) << "still there until the end of the frame";
    EXPECT_TRUE(o.IsDestroyPending());
    // The component already counts as inactive although its OnDisable has not been called; that
    // comes with the removal in the next frame.
    EXPECT_FALSE(r.IsActiveAndEnabled());
    run.RunFrame();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rchild);
    EXPECT_FALSE(rr);
    EXPECT_EQ(rr.get(), nullptr);
    EXPECT_EQ(scene().Find("o"), nullptr);
    EXPECT_EQ(CallsOf("C"), (Strings{"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheOthers) {
    GameObject& o = Make("o");
    Recorder& a = Rec(o, "A");
    Rec(o, "B");
    Ref<Recorder> ra(a);
    run.RunFrame();
    Destroy(a);
    // A was added first and is still on the object, so a plain search in order would return it.
    EXPECT_EQ(o.Get<Recorder>()->label, "B") << "Get skips a component being destroyed";
    run.RunFrame();
    EXPECT_FALSE(ra);
    EXPECT_EQ(o.ComponentCount(), 1u);
    // A last call of Update means that B had no OnDisable or OnDestroy when its neighbour was
    // removed.
    EXPECT_EQ(CallsOf("B", true).back(), "Update");
}

// A kind that is not a component and does not start where the component does.
struct Labelled {
    virtual ~Labelled() = default;
    std::string text = "labelled";
};
// With Labelled as the first base, the Component part lies at a different address from the
// Labelled part. A lookup that passed on the component's address unadjusted would give a Labelled
// pointer to the wrong bytes.
class LabelledPart : public Labelled, public Component {};

// engine::Get<T>(object), which code that does not include this class uses,
// gives what object.Get<T>() gives, by the same rule.
TEST_F(LifecycleTest, TheFreeGetFindsWhatTheMemberGetFinds) {
    GameObject& o = Make("o");
    Recorder& a = Rec(o, "A");
    Rec(o, "B");
    o.Add<LabelledPart>();
    run.RunFrame();
    // Compares both lookups for four cases: a component's own class, the base that every component
    // shares, a kind that is not a component, and a kind the object lacks, which must give null.
    auto same = [&](const char* when) {
        EXPECT_EQ(engine::Get<Recorder>(o), o.Get<Recorder>()) << when;
        EXPECT_EQ(engine::Get<Component>(o), o.Get<Component>()) << when;
        EXPECT_EQ(engine::Get<Labelled>(o), o.Get<Labelled>()) << when;
        EXPECT_EQ(engine::Get<Collider>(o), nullptr) << when;
    };
    same("asked first through the free call");
    // Repeating the same questions checks that an earlier lookup does not change the answer.
    same("asked again");
    ASSERT_NE(engine::Get<Labelled>(o), nullptr);
    EXPECT_EQ(engine::Get<Labelled>(o)->text, "labelled") << "the kind's own pointer, not the component's";
    Destroy(a);
    EXPECT_EQ(engine::Get<Recorder>(o)->label, "B") << "a component being destroyed is skipped";
    same("after a Destroy");
}

// The class-wide single-instance pattern: a later copy removes itself.
class Single : public Component {
public:
    // Shared by the whole program and not tied to a scene, so it outlives the object it refers to.
    // Being a Ref, it reads empty after that object is destroyed, where a plain pointer would
    // dangle.
    static inline Ref<Single> instance;
    // An empty instance is claimed, an instance that is already this one is left alone, and any
    // other makes this component destroy its whole object, not just itself.
    void Awake() override {
        if (!instance) instance = this;
        else if (instance.get() != this) Destroy(gameObject());
    }
};

TEST_F(LifecycleTest, ClassWideInstanceReadsEmptyOnceItsObjectIsDestroyed) {
    GameObject& first = Make("first");
    first.Add<Single>();
    // Awake runs inside this Add and finds the first object's instance, so the second object is
    // already marked for destruction before the frame that removes it.
    Make("second").Add<Single>();
    run.RunFrame();
    EXPECT_EQ(Single::instance->gameObject().Name(), "first");
    EXPECT_EQ(scene().Find("second"), nullptr);
    Destroy(first);
    run.RunFrame();
    EXPECT_FALSE(Single::instance);
    // The static member lasts beyond this test, so it is put back to its starting state for
    // whatever runs next.
    Single::instance.reset();
}

TEST_F(LifecycleTest, PauseAndResumeReachActiveComponents) {
    GameObject& o = Make("o");
    Rec(o, "A");
    GameObject& off = Make("off");
    Rec(off, "B");
    // B was active when added, hence its Awake and OnEnable, but it is off before the first frame
    // and so gets no Start, Pause or Resume.
    off.SetActive(false);
    run.PauseAppAt(0.05);
    run.ResumeAppAt(0.1);
    // Long enough to pass both the pause at 0.05 and the resume at 0.1.
    run.RunSeconds(0.2);
    EXPECT_EQ(CallsOf("A"), (Strings{"Awake", "OnEnable", "Start", "Pause", "Resume"}));
    EXPECT_EQ(CallsOf("B"), (Strings{"Awake", "OnEnable", "OnDisable"}));
}

// ---- Copies ------------------------------------------------------------------

class Holder : public Component {
public:
    int value = 0;
    Ref<GameObject> target;
};

class NotCopyable : public Component {
public:
    // Declaring a copy constructor, even a deleted one, removes the implicit default constructor,
    // which Add needs to make the component.
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

TEST_F(LifecycleTest, CopyingATemplateCopiesChildrenAndComponents) {
    GameObject& other = Make("other");
    GameObject& tmpl = Make("template");
    tmpl.SetTag("Note");
    tmpl.SetLocalPosition({1, 2, 3});
    tmpl.SetLocalScale({2, 2, 1});
    auto& h = tmpl.Add<Holder>();
    h.value = 7;
    // The target lies outside the template's tree, so the copy must refer to the same object.
    h.target = other;
    GameObject& child = Make("probe", &tmpl);
    child.Add<Recorder>("T");
    GameObject& hidden = Make("hidden", &tmpl);
    hidden.SetActive(false);
    tmpl.Add<NotCopyable>();
    GameObject& parent = Make("parent");
    // The template's own Recorder was called when it was added. Clearing here leaves only the
    // copy's calls under the label T.
    Calls().clear();

    GameObject& copy = Instantiate(tmpl, &parent);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.Name(), "template");
    EXPECT_EQ(copy.Tag(), "Note");
    EXPECT_EQ(copy.LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy.LocalScale(), (Vec3{2, 2, 1}));
    ASSERT_NE(copy.Get<Holder>(), nullptr);
    EXPECT_NE(copy.Get<Holder>(), &h);
    EXPECT_EQ(copy.Get<Holder>()->value, 7);
    EXPECT_EQ(copy.Get<Holder>()->target.get(), &other) << "references are kept as they are";
    EXPECT_EQ(copy.Get<NotCopyable>(), nullptr);
    // The component that cannot be copied is left out and logged, and the rest of the copy goes
    // on. The count is taken before the second Instantiate below, which copies the same template
    // again.
    EXPECT_EQ(run.log().Count("cannot be copied"), 1);
    ASSERT_EQ(copy.ChildCount(), 2u);
    EXPECT_NE(copy.Find("probe"), &child);
    EXPECT_NE(copy.Find("probe")->Get<Recorder>(), nullptr);
    EXPECT_FALSE(copy.Find("hidden")->ActiveSelf());
    EXPECT_EQ(CallsOf("T"), (Strings{"Awake", "OnEnable"})) << "a copy is created at once";

    // With a position in place of a parent, the copy becomes a root and the given place replaces
    // the template's {1, 2, 3}.
    GameObject& free = Instantiate(tmpl, Vec3{10, 20, 0});
    EXPECT_EQ(free.Parent(), nullptr);
    EXPECT_EQ(free.Position(), (Vec3{10, 20, 0}));
    // The copies are independent objects with their own lives.
    Ref<GameObject> rc(copy);
    Destroy(copy);
    run.RunFrame();
    EXPECT_FALSE(rc);
    EXPECT_NE(scene().Find("template"), nullptr);
}

TEST_F(LifecycleTest, PrefabTemplatesGetNoCallsButTheirCopiesDo) {
    Resources::RegisterPrefab("Pieces/Thing", [](GameObject& root) {
        root.Add<Recorder>("Tmpl");
        root.SetLocalScale({3, 3, 1});
    });
    auto prefab = Resources::Load<Prefab>("Pieces/Thing");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab, Resources::Load<Prefab>("Pieces/Thing")) << "shared";
    run.RunFrames(2);
    EXPECT_TRUE(CallsOf("Tmpl").empty());
    // The prefab's root is outside the running scene, and its copy must land in that scene to get
    // any calls. The label is copied with the Recorder, so the copy's calls appear under the same
    // name.
    GameObject& copy = Instantiate(prefab->Root());
    EXPECT_EQ(&copy.GetScene(), &scene());
    EXPECT_EQ(copy.LocalScale(), (Vec3{3, 3, 1}));
    run.RunFrame();
    EXPECT_EQ(CallsOf("Tmpl"), (Strings{"Awake", "OnEnable", "Start"}));
}

TEST_F(LifecycleTest, AudioSourceStopsWhenItsObjectIsDeactivated) {
    GameObject& o = Make("music");
    auto& src = o.Add<AudioSource>();
    src.clip = SilentClip(10);
    src.Play();
    run.RunFrame();
    EXPECT_TRUE(src.IsPlaying());
    o.SetActive(false);
    // Checked with no frame in between: the sound must stop within SetActive itself.
    EXPECT_FALSE(src.IsPlaying());
}

// ---- Transform ------------------------------------------------------------------

TEST_F(LifecycleTest, TransformsComposeDownTheTree) {
    GameObject& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotationZ(90);
    GameObject& child = Make("child", &parent);
    child.SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: {1, 0, 0} doubles to {2, 0, 0}, turns by
    // 90 degrees to {0, 2, 0}, and moves by the parent's 10 to {10, 2, 0}. The checks allow a
    // small error because the turn is not exact in floating point.
    Vec3 p = child.Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_EQ(child.LossyScale(), (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(child.RotationZ(), 90);
    // The same steps backwards: taking off the parent's place leaves {0, 4, 0}, turning back gives
    // {4, 0, 0}, and halving gives the local {2, 0, 0}.
    child.SetPosition({10, 4, 0});
    EXPECT_NEAR(child.LocalPosition().x, 2, 1e-4);
    EXPECT_NEAR(child.LocalPosition().y, 0, 1e-4);
    // Re-parenting keeps the world position by default.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.Position().x, 10, 1e-4);
    EXPECT_NEAR(child.Position().y, 4, 1e-4);
    // An object that loses its parent joins the end of the scene's list of roots.
    EXPECT_EQ(scene().Roots().back().get(), &child);
}

// World transforms are worked out once per change, and every change above
// an object reaches it: a grandparent's move, scale and turn, a new parent,
// and the rectangle of an interface object it hangs under (whose fields
// change without a call).
TEST_F(LifecycleTest, WorldTransformsFollowEveryChangeAbove) {
    GameObject& top = Make("top");
    GameObject& mid = Make("mid", &top);
    GameObject& leaf = Make("leaf", &mid);
    leaf.SetLocalPosition({1, 0, 0});
    // Reading between changes matters: it has the world value worked out, so the next change must
    // make it out of date. Checking only at the end could miss a stale value.
    EXPECT_EQ(leaf.Position(), (Vec3{1, 0, 0}));
    top.SetLocalPosition({5, 0, 0});
    EXPECT_EQ(leaf.Position(), (Vec3{6, 0, 0}));
    // The scale stretches the leaf's offset but not the top's own place: 5 + 3 * 1 = 8.
    top.SetLocalScale({3, 3, 1});
    EXPECT_EQ(leaf.Position(), (Vec3{8, 0, 0}));
    EXPECT_EQ(leaf.LossyScale(), (Vec3{3, 3, 1}));
    // The leaf's offset {1, 0, 0} turns to {0, 1, 0}, is scaled by 3 and moved by 5, giving {5, 3,
    // 0}.
    mid.SetLocalRotationZ(90);
    EXPECT_FLOAT_EQ(leaf.RotationZ(), 90);
    EXPECT_NEAR(leaf.Position().x, 5, 1e-4);
    EXPECT_NEAR(leaf.Position().y, 3, 1e-4);
    GameObject& other = Make("other");
    other.SetLocalPosition({-20, 0, 0});
    // Passing false keeps the local values instead of the world place, so the middle object jumps
    // to its new parent at -20 and the scale of 3 is lost.
    mid.SetParent(&other, false);
    EXPECT_NEAR(leaf.Position().x, -20, 1e-4);
    EXPECT_EQ(leaf.LossyScale(), (Vec3{1, 1, 1}));

    GameObject& canvas = Make("canvas");
    canvas.Add<Canvas>();
    GameObject& panel = Make("panel", &canvas);
    auto& rect = panel.Add<UiRect>();
    GameObject& marker = Make("marker", &panel);
    marker.SetLocalPosition({1, 0, 0});
    GameObject& tip = Make("tip", &marker);
    auto& tipBox = tip.Add<Collider>();
    // These reads also have the places and bounds worked out before the rectangle changes, so a
    // value wrongly kept would show up below.
    const float before = marker.Position().x, tipBefore = tip.Position().x;
    const float boxBefore = tipBox.WorldBounds().x;
    rect.anchoredPosition = {40, 0};  // a field, not a call
    // Asks only for a clear move to the right, so the test does not depend on how the canvas
    // scales 40 into world units.
    EXPECT_GT(marker.Position().x, before + 1) << "under a rectangle the place is never kept";
    EXPECT_GT(tip.Position().x, tipBefore + 1) << "nor two levels under it";
    EXPECT_GT(tipBox.WorldBounds().x, boxBefore + 1) << "nor the bounds of a collider there";
}

// Counts the calls that tell it its object's world scale may have changed.
class ScaleWatcher : public Component {
public:
    int told = 0;
    void OnWorldScaleChanged() override { ++told; }
};

TEST_F(LifecycleTest, AScaleChangeAboveIsToldAndAMoveIsNot) {
    GameObject& top = Make("top");
    GameObject& leaf = Make("leaf", &top);
    auto& watcher = leaf.Add<ScaleWatcher>();
    top.SetLocalPosition({3, 0, 0});
    // Moves the watcher's own object as well, so neither a move above it nor its own move may
    // count.
    leaf.SetPosition({1, 1, 0});
    top.SetLocalRotationZ(30);
    EXPECT_EQ(watcher.told, 0) << "moves and turns leave the scale";
    top.SetLocalScale({2, 2, 1});
    EXPECT_EQ(watcher.told, 1);
    leaf.SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(watcher.told, 2);
    GameObject& other = Make("other");
    // Moving to another parent counts as one notice, not one for leaving and another for joining.
    leaf.SetParent(&other);
    EXPECT_EQ(watcher.told, 3) << "a new parent";

    // Not before its Awake (an inactive template), not once destroyed.
    GameObject& shelf = Make("shelf");
    // Switched off before the watcher is added below, so that watcher has had no Awake when the
    // shelf is scaled.
    shelf.SetActive(false);
    GameObject& stored = Make("stored", &shelf);
    auto& sleeping = stored.Add<ScaleWatcher>();
    shelf.SetLocalScale({4, 4, 1});
    EXPECT_EQ(sleeping.told, 0);
    // Only marks the component, since no frame follows. It can therefore still be read at the end,
    // and the test shows that the notices stop at the Destroy and not at the removal.
    Destroy(watcher);
    other.SetLocalScale({3, 3, 1});
    EXPECT_EQ(watcher.told, 3);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject& off = Make("off");
    off.SetActive(false);
    GameObject& o = Make("o");
    Rec(o, "A");
    Calls().clear();
    // The object's own flag stays on; only its inherited state changes, and the OnDisable comes
    // within the call.
    o.SetParent(&off);
    EXPECT_EQ(CallsOf("A"), (Strings{"OnDisable"}));
    o.SetParent(nullptr);
    EXPECT_EQ(CallsOf("A"), (Strings{"OnDisable", "OnEnable"}));
    // An object as its own parent would form a loop that a walk up the tree could not leave. The
    // test expects the attempt to be logged.
    off.SetParent(&off);
    EXPECT_TRUE(run.log().Contains("SetParent"));
}

}  // namespace
