// Clocks and physics: the step rate, no steps at rate 0, box contacts with
// layers, entry and exit once, disabled colliders.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "TestSupport.h"
#include "engine/Object.h"
#include "engine/Time.h"

using namespace engine;
using namespace enginetest;

namespace {

class PhysicsTest : public enginetest::EngineTest {
protected:
    // A box at x (1 unit wide) with a recorder labelled with its name.
    Collider& Box(const std::string& name, float x, bool trigger, int layer = 0) {
        GameObject& o = Make(name);
        o.SetLocalPosition({x, 0, 0});
        o.SetLayer(layer);
        o.Add<Recorder>(name);
        auto& c = o.Add<Collider>();
        c.isTrigger = trigger;
        return c;
    }
};

// Moves its object by a fixed speed each physics step, using the step's real length.
class Mover : public Component {
public:
    float speed = 0;
    float lastRealStep = 0;
    void FixedUpdate() override {
        lastRealStep = Time::FixedUnscaledDeltaTime();
        Vec3 p = gameObject().Position();
        gameObject().SetPosition({p.x + speed * Time::FixedDeltaTime(), p.y, p.z});
    }
};

TEST_F(PhysicsTest, StepsAtAFixedRateOfGameTimeAndNoneAtRateZero) {
    GameObject& o = Make("o");
    auto& r = Rec(o, "A");
    auto& m = o.Add<Mover>();
    run.RunFrame();  // Start
    int before = r.fixedSteps;
    run.RunSeconds(1);
    EXPECT_GE(Physics::StepsPerSecond(), 240);
    EXPECT_NEAR(r.fixedSteps - before, Physics::StepsPerSecond(), 1);
    EXPECT_NEAR(m.lastRealStep, 1.0f / Physics::StepsPerSecond(), 1e-6);
    EXPECT_LT(Time::GameTime() - Time::FixedTime(), 1.0 / Physics::StepsPerSecond() + 1e-9);

    Time::SetTimeScale(0);
    int paused = r.fixedSteps;
    run.RunSeconds(1);
    EXPECT_EQ(r.fixedSteps, paused);
    Time::SetTimeScale(1);
    run.RunSeconds(0.5);
    EXPECT_NEAR(r.fixedSteps - paused, Physics::StepsPerSecond() / 2, 1);
}

// Overrides kept private, as game classes often do.
class Hidden : public Component {
public:
    int steps = 0, frames = 0;

private:
    void FixedUpdate() override { ++steps; }
    void Update() override { ++frames; }
};

class HiddenChild : public Hidden {};

TEST_F(PhysicsTest, PrivateOverridesAreCalledToo) {
    auto& h = Make("h").Add<Hidden>();
    auto& c = Make("c").Add<HiddenChild>();
    run.RunSeconds(0.1);
    EXPECT_GT(h.steps, 0);
    EXPECT_GT(h.frames, 0);
    EXPECT_EQ(c.steps, h.steps);
    EXPECT_EQ(c.frames, h.frames);
    GameObject& copy = Instantiate(h.gameObject());
    int copied = copy.Get<Hidden>()->steps;  // the fields come along
    run.RunSeconds(0.1);
    EXPECT_GT(copy.Get<Hidden>()->steps, copied);
}

TEST_F(PhysicsTest, AStalledFrameCatchesUpAtMostTheCap) {
    GameObject& o = Make("o");
    auto& r = Rec(o, "A");
    run.RunFrame();
    int before = r.fixedSteps;
    run.host().Frame(3.0);  // a three-second stall
    EXPECT_NEAR(r.fixedSteps - before, 0.25 * Physics::StepsPerSecond(), 1);
}

TEST_F(PhysicsTest, EntryAndExitAreReportedOncePerContact) {
    Collider& zone = Box("zone", 0, true);
    Collider& note = Box("note", -3, false);
    auto& m = note.gameObject().Add<Mover>();
    m.speed = 3;  // crosses the zone in about 2/3 s
    (void)zone;
    run.RunSeconds(3);
    EXPECT_EQ(CallsOf("zone"), (Strings{"Awake", "OnEnable", "Start", "Enter:note", "Exit:note"}));
    EXPECT_EQ(CallsOf("note"), (Strings{"Awake", "OnEnable", "Start", "Enter:zone", "Exit:zone"}));
}

TEST_F(PhysicsTest, TwoSolidBoxesDoNotTouch) {
    Box("a", 0, false);
    Box("b", 0.5f, false);
    run.RunSeconds(0.1);
    EXPECT_EQ(CallsOf("a").size(), 3u);
}

struct LayerCase {
    const char* name;
    int layerA, layerB;
    bool blockPair;
    bool touch;
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, LayersDecideWhoSeesWhom) {
    const LayerCase& c = GetParam();
    if (c.blockPair) Physics::SetLayerCollision(c.layerA, c.layerB, false);
    Box("a", 0, true, c.layerA);
    Box("b", 0.5f, false, c.layerB);
    run.RunSeconds(0.1);
    bool touched = !CallsOf("a").empty() && CallsOf("a").back() == "Enter:b";
    EXPECT_EQ(touched, c.touch);
    EXPECT_EQ(Physics::LayersCollide(c.layerA, c.layerB), !c.blockPair);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerTest,
                         ::testing::Values(LayerCase{"sameLayer", 0, 0, false, true},
                                           LayerCase{"otherLayers", 3, 8, false, true},
                                           LayerCase{"blockedPair", 3, 8, true, false},
                                           LayerCase{"blockedSelf", 5, 5, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BlockingOnePairLeavesTheOthers) {
    Physics::SetLayerCollision(1, 2, false);
    Box("zone", 0, true, 1);
    Box("blocked", 0.2f, false, 2);
    Box("seen", -0.2f, false, 3);
    run.RunSeconds(0.1);
    EXPECT_EQ(CallsOf("zone").back(), "Enter:seen");
    EXPECT_EQ(CallsOf("blocked").size(), 3u);
}

// Disables the other collider on entry, like a receptor taking a note.
class Taker : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

TEST_F(PhysicsTest, DisabledColliderLeavesSilentlyAndMakesNoNewContacts) {
    Physics::SetLayerCollision(1, 2, false);  // the zones do not see each other
    Collider& zone = Box("zone", 0, true, 1);
    zone.gameObject().Add<Taker>();
    Collider& note = Box("note", 0.2f, false);
    Box("zone2", 0.4f, true, 2);
    run.RunSeconds(0.5);
    EXPECT_FALSE(note.IsEnabled());
    // The contact that disabled it was still reported on both sides; no exit follows,
    // and the second zone, met in the same step after it, never saw it.
    EXPECT_EQ(CallsOf("note"), (Strings{"Awake", "OnEnable", "Start", "Enter:zone"}));
    EXPECT_EQ(CallsOf("zone2"), (Strings{"Awake", "OnEnable", "Start"}));
    EXPECT_EQ(CallsOf("zone").back(), "Enter:note");
}

TEST_F(PhysicsTest, DeactivatedOrDestroyedColliderLeavesSilently) {
    Box("zone", 0, true);
    Collider& a = Box("a", 0.1f, false);
    Collider& b = Box("b", -0.1f, false);
    run.RunSeconds(0.1);
    a.gameObject().SetActive(false);
    Destroy(b.gameObject());
    run.RunSeconds(0.1);
    Strings zone = CallsOf("zone");
    EXPECT_EQ(std::count(zone.begin(), zone.end(), "Exit:a"), 0);
    EXPECT_EQ(std::count(zone.begin(), zone.end(), "Exit:b"), 0);
    // Back again: a new contact.
    a.gameObject().SetActive(true);
    run.RunSeconds(0.1);
    EXPECT_EQ(CallsOf("zone").back(), "Enter:a");
}

TEST_F(PhysicsTest, BoxesFollowScaleAndOffset) {
    GameObject& o = Make("o");
    o.SetLocalPosition({10, 20, 0});
    o.SetLocalScale({2, 4, 1});
    auto& c = o.Add<Collider>();
    c.size = {1, 1};
    c.offset = {1, 0};
    EXPECT_EQ(c.WorldBounds(), (Rect{11, 18, 2, 4}));
}

TEST_F(PhysicsTest, ManyMovingCollidersStayCheap) {
    // 100 notes falling through 8 zones for a simulated minute: the run must
    // just finish (this is a correctness check of the sweep with many boxes).
    for (int i = 0; i < 8; ++i) Box("zone" + std::to_string(i), static_cast<float>(i) * 2, true);
    for (int i = 0; i < 100; ++i) {
        Collider& n = Box("n" + std::to_string(i), -5.0f - static_cast<float>(i), false);
        n.gameObject().Add<Mover>().speed = 2;
    }
    run.RunSeconds(60);
    Strings z0 = CallsOf("zone0");
    EXPECT_EQ(std::count_if(z0.begin(), z0.end(), [](auto& s) { return s.rfind("Enter:", 0) == 0; }), 100);
    EXPECT_EQ(std::count_if(z0.begin(), z0.end(), [](auto& s) { return s.rfind("Exit:", 0) == 0; }), 100);
}

}  // namespace

namespace {

// Boxes that pass each other from step to step, in both directions, through
// triggers that are switched off and on and a box destroyed on the way: the
// sweep's order carried from one step to the next must find every contact
// the boxes make, once, as a fresh sort would.
TEST_F(PhysicsTest, BoxesPassingEachOtherMeetEveryTriggerOnce) {
    std::vector<GameObject*> movers;
    for (int i = 0; i < 12; ++i) {
        const bool down = i % 2 == 0;
        GameObject& o = Make("box" + std::to_string(i));
        o.SetLocalPosition({static_cast<float>(i % 3) * 0.3f, down ? 6.0f + i : -6.0f - i, 0});
        o.Add<Recorder>(o.Name());
        o.Add<Collider>();
        movers.push_back(&o);
    }
    class Fall : public Component {
    public:
        float speed = 0;
        void FixedUpdate() override {
            Vec3 p = gameObject().LocalPosition();
            gameObject().SetLocalPosition({p.x, p.y + speed * Time::FixedDeltaTime(), p.z});
        }
    };
    for (size_t i = 0; i < movers.size(); ++i) movers[i]->Add<Fall>().speed = i % 2 == 0 ? -12.0f : 12.0f;
    Collider& gate = Box("gate", 0.3f, true);
    gate.size = {2, 1};
    Collider& flicker = Box("flicker", 0.3f, true);
    flicker.gameObject().SetLocalPosition({0.3f, 3, 0});
    flicker.size = {2, 1};
    run.RunFrame();
    Calls().clear();
    // Every box crosses both triggers within 2 s; the flicker is off for a while.
    for (int f = 0; f < 150; ++f) {
        if (f == 20) flicker.gameObject().SetActive(false);
        if (f == 21) flicker.gameObject().SetActive(true);
        if (f == 40) Destroy(*movers[11]);
        run.RunFrame();
    }
    for (size_t i = 0; i < 11; ++i) {
        const std::string name = movers[i]->Name();
        Strings atGate;
        for (auto& c : CallsOf(name))
            if (c.find(":gate") != std::string::npos) atGate.push_back(c);
        EXPECT_EQ(atGate, (Strings{"Enter:gate", "Exit:gate"})) << name;
    }
    int gateEnters = 0;
    for (auto& c : Calls()) gateEnters += c.rfind("gate.Enter:", 0) == 0;
    EXPECT_GE(gateEnters, 11);
}

}  // namespace

namespace {

// Bounds are kept between steps, and follow every change of place: the
// object's own, a parent's, a new parent, a copy made elsewhere, a new size.
TEST_F(PhysicsTest, KeptBoundsFollowEveryMove) {
    GameObject& parent = Make("parent");
    GameObject& child = Make("child", &parent);
    auto& box = child.Add<Collider>();
    child.Add<Recorder>("child");
    Collider& trigger = Box("trigger", 10, true);
    run.RunFrame();
    Calls().clear();
    EXPECT_FLOAT_EQ(box.WorldBounds().x, -0.5f);

    parent.SetLocalPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(box.WorldBounds().x, 9.5f) << "a parent's move";
    run.RunFrame();
    EXPECT_EQ(CallsOf("child"), (Strings{"Enter:trigger"}));

    parent.SetLocalScale({4, 4, 1});
    EXPECT_FLOAT_EQ(box.WorldBounds().w, 4);
    box.size = {2, 2};
    EXPECT_FLOAT_EQ(box.WorldBounds().w, 8) << "a new size";

    GameObject& other = Make("other");
    other.SetLocalPosition({-50, 0, 0});
    child.SetParent(&other, false);
    EXPECT_FLOAT_EQ(box.WorldBounds().x, -51) << "a new parent";
    run.RunFrame();
    EXPECT_EQ(CallsOf("child"), (Strings{"Enter:trigger", "Exit:trigger"}));

    GameObject& copy = Instantiate(child, &parent);
    EXPECT_FLOAT_EQ(copy.Get<Collider>()->WorldBounds().x, 10 - 4) << "a copy under another parent";
    trigger.gameObject().SetPosition({100, 0, 0});
    EXPECT_FLOAT_EQ(trigger.WorldBounds().x, 99.5f);
}

}  // namespace

namespace {

// The pairs of objects in touch as their contact calls tell them.
using Touching = std::set<std::pair<std::string, std::string>>;

std::pair<std::string, std::string> PairOf(const std::string& a, const std::string& b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

class ContactBook : public Component {
public:
    Touching* book = nullptr;
    void OnTriggerEnter(Collider& other) override { book->insert(PairOf(gameObject().Name(), other.gameObject().Name())); }
    void OnTriggerExit(Collider& other) override { book->erase(PairOf(gameObject().Name(), other.gameObject().Name())); }
};

// Moves its object by a velocity each physics step (still while it is zero).
class Drift : public Component {
public:
    Vec2 velocity;
    void FixedUpdate() override {
        if (velocity == Vec2{}) return;
        Vec3 p = gameObject().LocalPosition();
        const float dt = Time::FixedDeltaTime();
        gameObject().SetLocalPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
    }
};

// Boxes that move, stop, stand, jump, grow, change layer or kind, are
// switched off and on, are destroyed and made anew, are copied, lose their
// collider and get a new one, go under a hidden parent and come back, under
// parents that move too, while the layers' rules change: after every frame the contacts the
// boxes were told of are exactly the pairs that overlap now, as a test of
// every pair finds them. Still boxes are not tested against each other again
// while neither changes, so a kept pair or a kept box that outlives its
// change shows here.
TEST_F(PhysicsTest, ContactsAreThoseOfEveryPairAfterAnyChange) {
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    Touching book;
    std::vector<GameObject*> boxes;
    GameObject& carrier = Make("carrier");
    carrier.Add<Drift>();
    GameObject& hidden = Make("hidden");
    hidden.SetActive(false);
    std::vector<GameObject*> withoutBox;  // their collider was destroyed last frame
    int made = 0;
    auto makeBox = [&] {
        const std::string name = "box" + std::to_string(made++);
        GameObject& o = Make(name, chance(0.25) ? &carrier : nullptr);
        o.SetLocalPosition({uniform(-6, 6), uniform(-6, 6), 0});
        o.SetLayer(static_cast<int>(random() % 3));
        o.Add<ContactBook>().book = &book;
        auto& c = o.Add<Collider>();
        c.isTrigger = chance(0.5);
        c.size = {uniform(0.5f, 3), uniform(0.5f, 3)};
        auto& d = o.Add<Drift>();
        if (chance(0.5)) d.velocity = {uniform(-4, 4), uniform(-4, 4)};
        boxes.push_back(&o);
    };
    for (int i = 0; i < 24; ++i) makeBox();
    auto forget = [&](const std::string& name) {  // it leaves its contacts silently
        std::erase_if(book, [&](const auto& p) { return p.first == name || p.second == name; });
    };
    auto touchingNow = [&] {
        Touching all;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                GameObject &a = *boxes[i], &b = *boxes[j];
                if (std::count(withoutBox.begin(), withoutBox.end(), &a) || std::count(withoutBox.begin(), withoutBox.end(), &b))
                    continue;
                Collider &ca = *a.Get<Collider>(), &cb = *b.Get<Collider>();
                if (!a.ActiveInHierarchy() || !b.ActiveInHierarchy() || !ca.IsEnabled() || !cb.IsEnabled()) continue;
                if (!(ca.isTrigger || cb.isTrigger) || !Physics::LayersCollide(a.Layer(), b.Layer())) continue;
                Rect ra = ca.WorldBounds(), rb = cb.WorldBounds();
                if (ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h)
                    all.insert(PairOf(a.Name(), b.Name()));
            }
        return all;
    };
    run.RunFrame();
    int contactsSeen = 0;
    for (int frame = 0; frame < 800; ++frame) {
        GameObject* doomed = nullptr;
        for (GameObject* o : withoutBox) {
            auto& c = o->Add<Collider>();
            c.isTrigger = chance(0.5);
            c.size = {uniform(0.5f, 3), uniform(0.5f, 3)};
        }
        withoutBox.clear();
        for (int change = 0; change < 1 + frame % 2; ++change) {
            GameObject& o = *boxes[random() % boxes.size()];
            if (std::count(withoutBox.begin(), withoutBox.end(), &o) || &o == doomed) continue;
            auto& c = *o.Get<Collider>();
            switch (random() % 13) {
                case 0: o.SetLocalPosition({uniform(-6, 6), uniform(-6, 6), 0}); break;
                case 1: o.Get<Drift>()->velocity = chance(0.5) ? Vec2{} : Vec2{uniform(-4, 4), uniform(-4, 4)}; break;
                case 2: c.size = {uniform(0.5f, 3), uniform(0.5f, 3)}; break;
                case 3: o.SetLayer(static_cast<int>(random() % 3)); break;
                case 4: c.isTrigger = !c.isTrigger; break;
                case 5:
                    if (o.ActiveInHierarchy()) forget(o.Name());
                    o.SetActive(!o.ActiveSelf());
                    break;
                case 6:
                    if (c.IsEnabled() && o.ActiveInHierarchy()) forget(o.Name());
                    c.SetEnabled(!c.IsEnabled());
                    break;
                case 7: {
                    const int a = static_cast<int>(random() % 3), b = static_cast<int>(random() % 3);
                    Physics::SetLayerCollision(a, b, !Physics::LayersCollide(a, b));
                    break;
                }
                case 8: carrier.Get<Drift>()->velocity = chance(0.5) ? Vec2{} : Vec2{uniform(-3, 3), uniform(-3, 3)}; break;
                case 9:
                    if (!doomed && boxes.size() > 12) doomed = &o;
                    break;
                case 10: {
                    GameObject& copy = Instantiate(o, o.Parent());
                    copy.SetName("box" + std::to_string(made++));
                    boxes.push_back(&copy);
                    break;
                }
                case 11:
                    if (o.ActiveInHierarchy()) forget(o.Name());
                    Destroy(c);
                    withoutBox.push_back(&o);
                    break;
                case 12:
                    if (o.Parent() == &hidden) {
                        o.SetParent(chance(0.5) ? &carrier : nullptr);
                    } else {
                        if (o.ActiveInHierarchy()) forget(o.Name());
                        o.SetParent(&hidden);
                    }
                    break;
            }
        }
        const std::string doomedName = doomed ? doomed->Name() : "";
        if (doomed) {
            Destroy(*doomed);
            std::erase(boxes, doomed);
            makeBox();
        }
        run.RunFrame();
        if (doomed) forget(doomedName);  // gone at the end of the frame, silently
        if (carrier.Position().x < -8 || carrier.Position().x > 8) carrier.SetLocalPosition({});
        ASSERT_EQ(book, touchingNow()) << "after frame " << frame;
        contactsSeen += static_cast<int>(book.size());
    }
    EXPECT_GT(contactsSeen, 400);  // the boxes did touch, often
}

}  // namespace
