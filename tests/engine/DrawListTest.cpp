// The draw list: the world through the camera, sprites, widgets, ellipses and trails.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostServicesTest.h"
#include "engine/Render.h"
#include "engine/Ui.h"

using namespace engine;
using namespace enginetest;

namespace {

// Builds small scenes, draws them and compares the resulting items with pixel positions worked out
// by hand; the trail test runs frames and reads the recorded points instead. Items are picked by
// their index in the list, so the drawing order is part of what is checked, and adding an object
// to a scene can shift the indexes after it. The screen is 540 x 960 with y growing downwards, and
// at camera size 480 one world unit is one pixel.
TEST_F(HostServicesTest, DrawListPutsTheWorldThroughTheCameraWithATopLeftOrigin) {
    Camera& cam = MainCamera({0, 0, -10}, 480);
    cam.backgroundColor = Color{1, 2, 3, 255};
    auto square = std::make_shared<Sprite>();
    Shape rect;
    rect.kind = Shape::Kind::Rect;
    rect.size = {2, 2};
    rect.color = Color{200, 100, 50, 255};
    square->shapes = {rect};

    GameObject& far = Make("far");
    far.SetLocalPosition({0, 0, 5});
    far.Add<SpriteRenderer>().sprite = square;
    GameObject& near = Make("near");
    near.SetLocalPosition({100, 200, 0});
    near.SetLocalScale({10, 10, 1});
    auto& sr = near.Add<SpriteRenderer>();
    sr.sprite = square;
    sr.color = Color{255, 255, 255, 128};
    GameObject& front = Make("front");
    auto& fsr = front.Add<SpriteRenderer>();
    fsr.sprite = square;
    // Near and front share z 0, so this order is what puts front after near and leaves near at
    // index 1.
    fsr.sortingOrder = 2;
    GameObject& ui = Make("Canvas");
    ui.Add<Canvas>();
    GameObject& text = Make("score_txt", &ui);
    text.Add<UiRect>().sizeDelta = {200, 40};
    text.Add<UiText>().text = "Score: 0";

    const platform::DrawList& list = run.Draw();
    EXPECT_EQ(list.clear, (Color{1, 2, 3, 255}));
    EXPECT_EQ(list.width, 540);
    // Three squares and the text; the Canvas object itself adds no item.
    ASSERT_EQ(list.items.size(), 4u);
    // Sorting order first, then the larger z (further away) first.
    const auto& nearGeo = Geometry(list, 1);
    // The bounds start far outside the screen so that the first vertex replaces them, and the
    // check does not depend on the order of the corners.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (auto& v : nearGeo.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // A 20 x 20 unit square at (100, 200): one unit per pixel, y flipped.
    EXPECT_NEAR(minX, 270 + 90, 1e-3);
    EXPECT_NEAR(maxX, 270 + 110, 1e-3);
    // World y 190 to 210 becomes pixel 270 to 290: the upper edge in the world has the smaller y
    // on the screen.
    EXPECT_NEAR(minY, 480 - 210, 1e-3);
    EXPECT_NEAR(maxY, 480 - 190, 1e-3);
    // One quad over the picture's bounds, tinted, pointing at the shapes;
    // drawn the long way, the shapes take the tint.
    EXPECT_EQ(nearGeo.vertices[0].color, (Color{255, 255, 255, 128}));
    EXPECT_EQ(nearGeo.indices.size(), 6u);
    ASSERT_NE(nearGeo.art, nullptr);
    // ArtTriangles turns the quad back into the corners of the shape it stands for, four for one
    // rectangle. The tint multiplies each channel: 255 leaves red, green and blue as they were,
    // and alpha becomes 255 * 128 / 255 = 128.
    std::vector<platform::Vertex> shapes;
    platform::ArtTriangles(nearGeo, shapes);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0].color, (Color{200, 100, 50, 128}));
    EXPECT_NEAR(shapes[0].x, 270 + 90, 1e-3);
    // The shape's first corner is its lower-left one, so it has the larger pixel y, 290.
    EXPECT_NEAR(shapes[0].y, 480 - 190, 1e-3);
    EXPECT_NEAR(Geometry(list, 0).vertices[0].x, 270 - 1, 1e-3) << "the far square comes first";
    const auto& t = std::get<platform::DrawText>(list.items.at(3));
    EXPECT_EQ(t.text, "Score: 0");
    // The box is centred on the screen: (540 - 200) / 2 = 170 and (960 - 40) / 2 = 460.
    EXPECT_EQ(t.box, (Rect{170, 460, 200, 40}));
    EXPECT_FLOAT_EQ(t.pixelSize, 28);
    EXPECT_TRUE(run.renderer().ShowsText("Score"));
}

TEST_F(HostServicesTest, TexturedSpritesAndWidgetsBecomeQuads) {
    MainCamera({0, 0, 0}, 480);
    auto texture = run.renderer().CreateTexture(200, 100, nullptr);
    // The right half of the texture, 100 pixels per unit, pivot at the centre.
    auto half = Sprite::FromTexture(texture, {100, 0, 100, 100}, {0.5f, 0.5f}, 100);
    GameObject& o = Make("pic");
    o.SetLocalScale({50, 50, 1});
    o.Add<SpriteRenderer>().sprite = half;

    GameObject& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    GameObject& panel = Make("panel", &canvas);
    panel.Add<UiRect>().sizeDelta = {200, 100};
    panel.Add<UiImage>().color = Color{0, 0, 255, 255};  // no picture: a flat panel
    GameObject& icon = Make("icon", &canvas);
    icon.Add<UiRect>().sizeDelta = {200, 100};
    icon.Add<UiImage>().sprite = half;  // square picture, kept square in a wide box
    GameObject& bar = Make("bar", &canvas);
    bar.Add<UiRect>().sizeDelta = {100, 10};
    bar.Add<UiSlider>().SetValue(0.25f);

    const platform::DrawList& list = run.Draw();
    // The picture, the panel and the icon give one item each and the slider gives two, its fill
    // being the last.
    ASSERT_EQ(list.items.size(), 5u);
    const auto& quad = Geometry(list, 0);
    EXPECT_EQ(quad.texture, texture);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_NEAR(quad.vertices[0].x, 270 - 25, 1e-3);  // half a unit to the left, scaled by 50
    EXPECT_NEAR(quad.vertices[0].y, 480 - 25, 1e-3);  // the top-left corner
    // The cut starts at pixel 100 of 200, so u runs from 0.5 to 1; v is 0 at the top edge. Vertex
    // 2 is the corner opposite vertex 0.
    EXPECT_NEAR(quad.vertices[0].u, 0.5f, 1e-6);
    EXPECT_NEAR(quad.vertices[0].v, 0, 1e-6);
    EXPECT_NEAR(quad.vertices[2].u, 1, 1e-6);
    EXPECT_NEAR(quad.vertices[2].v, 1, 1e-6);

    const auto& flat = Geometry(list, 1);
    EXPECT_EQ(flat.texture, nullptr);
    EXPECT_EQ(flat.vertices[0].color, (Color{0, 0, 255, 255}));
    EXPECT_NEAR(flat.vertices[0].x, 170, 1e-3);
    EXPECT_NEAR(flat.vertices[0].y, 430, 1e-3);

    const auto& fitted = Geometry(list, 2);
    EXPECT_NEAR(fitted.vertices[0].x, 220, 1e-3) << "100 x 100, centred in the 200 x 100 box";
    EXPECT_NEAR(fitted.vertices[1].x, 320, 1e-3);

    const auto& fill = Geometry(list, 4);
    EXPECT_NEAR(fill.vertices[1].x - fill.vertices[0].x, 25, 1e-3) << "a quarter of the bar";
}

TEST_F(HostServicesTest, EllipsesAreTessellatedTheSameWayEveryTime) {
    MainCamera({0, 0, 0}, 480);
    auto dot = std::make_shared<Sprite>();
    Shape e;
    e.kind = Shape::Kind::Ellipse;
    e.size = {40, 20};
    Shape star;
    star.kind = Shape::Kind::Polygon;
    // The four points at 2 and -2 are pulled inwards, so a plain fan from the first point would
    // cover ground outside the star.
    star.points = {{0, 10}, {2, 2}, {10, 0}, {2, -2}, {0, -10}, {-2, -2}, {-10, 0}, {-2, 2}};  // concave
    dot->shapes = {e, star};
    Make("dot").Add<SpriteRenderer>().sprite = dot;
    // The items are copied, so the first one can still be compared after the second draw, whatever
    // that does to the list.
    auto firstItem = Geometry(run.Draw(), 0);
    auto secondItem = Geometry(run.Draw(), 0);
    ASSERT_TRUE(firstItem.art && secondItem.art);
    const platform::Art& first = *firstItem.art;
    const platform::Art& second = *secondItem.art;
    EXPECT_EQ(first.vertices.size(), second.vertices.size());
    EXPECT_EQ(first.indices, second.indices);
    // The ellipse has no centre vertex: n rim points take n - 2 triangles. With n = 32, for
    // example, that would be 90 indices, and the star's 6 triangles add 18.
    EXPECT_EQ(first.indices.size() % 3, 0u);
    // The concave star needs its 8 points in 6 triangles.
    EXPECT_EQ(first.indices.size(), (first.vertices.size() - 8 - 2) * 3 + 6 * 3);
    EXPECT_EQ(firstItem.vertices.size(), 4u) << "the list holds one quad for the picture";
    // The star is only 20 wide, so the ellipse sets the width of the whole picture.
    EXPECT_NEAR(dot->Size().x, 40, 1e-3);
}

TEST_F(HostServicesTest, TrailKeepsTheLastPositionsOfItsTime) {
    GameObject& o = Make("note");
    auto& trail = o.Add<TrailRenderer>();
    trail.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // The object moves before the frame runs, so the last frame records x = 29, and the newest
        // point stands first.
        o.SetLocalPosition({static_cast<float>(i), 0, 0});
        run.RunFrame();
    }
    ASSERT_FALSE(trail.Points().empty());
    EXPECT_EQ(trail.Points().front().x, 29);
    EXPECT_LE(trail.Points().size(), 8u);
    // With no time to look back over, only the newest point stays.
    trail.time = 0;
    run.RunFrame();
    EXPECT_EQ(trail.Points().size(), 1u);
}

}  // namespace
