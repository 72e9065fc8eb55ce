// The camera: screen and world points, the visible height and the main camera.
#include <gtest/gtest.h>

#include "HostServicesTest.h"
#include "engine/Render.h"
#include "engine/SceneManager.h"

using namespace engine;
using namespace enginetest;

namespace {

struct CameraCase {
    const char* name;
    Vec3 screen;  // pixels from the lower-left corner of a 540 x 960 screen
    Vec3 world;   // camera at (100, 50, -10), orthographic size 480
};

class CameraTest : public HostServicesTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, ScreenPointToWorldPointAndBack) {
    const CameraCase& c = GetParam();
    Camera& cam = MainCamera({100, 50, -10}, 480);  // one world unit per pixel
    Vec3 w = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-3);
    EXPECT_NEAR(w.y, c.world.y, 1e-3);
    EXPECT_NEAR(w.z, c.world.z, 1e-3);
    Vec3 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3);
    Vec3 v = cam.ViewportToWorldPoint({c.screen.x / 540, c.screen.y / 960, c.screen.z});
    EXPECT_NEAR(v.x, c.world.x, 1e-3);
    EXPECT_NEAR(v.y, c.world.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTest,
                         ::testing::Values(CameraCase{"centre", {270, 480, 10}, {100, 50, 0}},
                                           CameraCase{"lowerLeft", {0, 0, 0}, {-170, -430, -10}},
                                           CameraCase{"upperRight", {540, 960, 5}, {370, 530, -5}},
                                           CameraCase{"quarter", {135, 720, 0}, {-35, 290, -10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostServicesTest, OrthographicSizeIsHalfTheVisibleHeight) {
    Camera& cam = MainCamera({0, 0, 0}, 960);  // two world units per pixel
    EXPECT_NEAR(cam.ViewportToWorldPoint({0.5f, 1, 0}).y, 960, 1e-3);
    EXPECT_NEAR(cam.ViewportToWorldPoint({1, 0.5f, 0}).x, 540, 1e-3);
}

TEST_F(HostServicesTest, MainCameraIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Make("untagged").Add<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& off = MainCamera({}, 1);
    off.SetEnabled(false);
    Camera& on = MainCamera({}, 2);
    EXPECT_EQ(Camera::Main(), &on);
}

// The camera first in the tree wins, not the first one made; an inactive or
// destroyed one does not count; the kept scene's only without the active one's.
TEST_F(HostServicesTest, MainCameraIsTheFirstInTheTreeOfTheActiveSceneThenOfTheKeptOne) {
    GameObject& first = Make("first");
    GameObject& second = Make("second");
    auto tagged = [&](GameObject& parent, const char* name) -> Camera& {
        GameObject& o = Make(name, &parent);
        o.SetTag("MainCamera");
        return o.Add<Camera>();
    };
    Camera& later = tagged(second, "later");
    Camera& deep = tagged(first, "deep");
    EXPECT_EQ(Camera::Main(), &deep) << "made after, but first in the tree";
    first.SetTag("MainCamera");
    Camera& onParent = first.Add<Camera>();
    EXPECT_EQ(Camera::Main(), &onParent) << "a parent comes before its children";
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(), &later);

    GameObject& kept = Make("kept");
    kept.SetTag("MainCamera");
    Camera& keptCamera = kept.Add<Camera>();
    DontDestroyOnLoad(kept);
    EXPECT_EQ(Camera::Main(), &later) << "the active scene's first";
    Destroy(later.gameObject());
    EXPECT_EQ(Camera::Main(), &keptCamera) << "one being destroyed counts no more";
}

}  // namespace
