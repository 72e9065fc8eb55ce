// A timing box keeps its collider at the world size it asks for, whatever
// the layout does to the scale of its object or of the objects above it, and
// a frozen hold note's probe falls on by itself while the note stands.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "gameplay/Arrow.h"
#include "gameplay/TimingVolumes.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class TimingBoxTest : public ::testing::Test {
protected:
    // Must stay above the scene reference: members are built in order, and the active scene is
    // looked up once the runner exists.
    headless::HeadlessRunner run;
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
};

TEST_F(TimingBoxTest, KeepsItsWorldSizeThroughEveryScaleAbove) {
    GameObject& layout = scene.Create("layout");
    GameObject& lane = scene.Create("lane", &layout);
    GameObject& zone = scene.Create("zone", &lane);
    auto& box = zone.Add<engine::Collider>();
    auto& fit = zone.Add<game::TimingBox>();
    fit.worldSize = {30, 120};
    fit.worldOffset = {0, 10};
    // The only explicit fit. Every later change of scale or parent has to reach the collider
    // without another call and without a frame being run.
    fit.Fit();
    struct Step {
        const char* what;
        GameObject* object;
        Vec3 scale;
    };
    GameObject& other = scene.Create("other");
    other.SetLocalScale({0.25f, 4, 1});
    // The scales pile up from step to step. After the third the zone's total scale is 1.5 by 4.5,
    // so 30 by 120 in the world is 20 by about 26.7 in its own units.
    const Step steps[] = {
        {"the layout", &layout, {2, 2, 1}},
        {"the lane", &lane, {0.5f, 3, 1}},
        {"the zone itself", &zone, {1.5f, 0.75f, 1}},
        {"the layout again", &layout, {1, 1, 1}},
    };
    for (const Step& s : steps) {
        s.object->SetLocalScale(s.scale);
        const engine::Rect r = box.WorldBounds();
        EXPECT_FLOAT_EQ(r.w, 30) << s.what;
        EXPECT_FLOAT_EQ(r.h, 120) << s.what;
        // The offset is in world units as well, so the centre stays 10 above the zone and is not
        // stretched with it.
        EXPECT_FLOAT_EQ(r.y + r.h / 2, zone.Position().y + 10) << s.what;
    }
    // A new parent changes the total scale although nobody sets a scale on the zone or its
    // ancestors.
    zone.SetParent(&other);
    EXPECT_FLOAT_EQ(box.WorldBounds().w, 30) << "under a new parent";
    EXPECT_FLOAT_EQ(box.WorldBounds().h, 120) << "under a new parent";
}

TEST_F(TimingBoxTest, AFrozenNotesProbeFallsOnAndTheNoteStands) {
    GameObject& note = scene.Create("note");
    note.SetPosition({0, 500, 0});
    GameObject& probeObject = scene.Create("TimingProbe", &note);
    probeObject.Add<game::TimingProbe>();
    auto& arrow = note.Add<game::Arrow>();
    arrow.holdDuration = 10;
    run.RunFrames(6);  // 0.1 s: 70 units
    const float noteBefore = note.Position().y, probeBefore = probeObject.Position().y;
    EXPECT_NEAR(noteBefore, 430, 0.5);
    // Until the freeze the probe simply rides along with its parent.
    EXPECT_FLOAT_EQ(probeBefore, noteBefore);
    arrow.Freeze();
    run.RunFrames(6);
    EXPECT_FLOAT_EQ(note.Position().y, noteBefore) << "a frozen note stands";
    // The probe is still a child of the standing note, so these 70 units are its own movement: six
    // more frames at 700 units per second.
    EXPECT_NEAR(probeObject.Position().y, probeBefore - 70, 0.5) << "its probe falls on at the notes' speed";
}

}  // namespace
