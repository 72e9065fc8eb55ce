// The demo scene through the engine and the desktop renderer: the same
// frames give the same pixels, and its button works.
#include "app/DemoScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "SoftwarePixels.h"
#include "SceneLookup.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"

namespace {

// Runs the demo for `frames` frames at 60 per second and draws the last one
// with SDL's software renderer at a quarter of the size.
std::vector<unsigned char> DemoPixels(int frames) {
    headless::HeadlessOptions options;
    options.fps = 60;
    options.settings.randomSeed = 5;
    headless::HeadlessRunner run(options);
    app::RegisterDemoScene();
    run.LoadScene("Demo");
    run.RunFrames(frames);
    return apptest::SoftwarePixels(run.host().BuildDrawList(), 135, 240);
}

TEST(DemoScene, SameFramesGiveTheSamePixels) {
    auto first = DemoPixels(90);
    auto second = DemoPixels(90);
    ASSERT_EQ(first.size(), 135u * 240u * 4u);
    EXPECT_EQ(first, second);
    auto later = DemoPixels(120);
    EXPECT_NE(first, later) << "the shapes fall: half a second later the picture differs";
    // The button's gold panel sits near the bottom middle.
    const unsigned char* button = &first[static_cast<size_t>((240 - 110 / 4) * 135 + 50) * 4];
    EXPECT_GT(button[0], 200);
    EXPECT_GT(button[1], 140);
    EXPECT_LT(button[2], 100);
}

TEST(DemoScene, TheButtonCountsTaps) {
    headless::HeadlessRunner run;
    app::RegisterDemoScene();
    run.LoadScene("Demo");
    ASSERT_TRUE(run.TapObject("TapBtn"));
    run.RunSeconds(0.5);
    ASSERT_TRUE(run.TapObject("TapBtn"));
    run.RunSeconds(0.5);
    auto* counter = testing_scenes::FindInActiveScene("Taps_txt");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(engine::Get<engine::UiText>(*counter)->text, "Taps: 2");
}

}  // namespace
