// Vector pictures in the draw list: their outlines and triangles are worked
// out once per picture, and what is drawn follows the picture's shapes.
#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/Headless.h"
#include "engine/Render.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::Shape;
using engine::Sprite;

Shape Square(Color color, float size = 2) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.size = {size, size};
    s.color = color;
    return s;
}

Shape Disc(Color color) {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    s.size = {1, 1};
    s.center = {3, 0};
    s.color = color;
    return s;
}

TEST(SpriteMesh, IsMadeOnceAndFollowsANewListOfShapes) {
    Sprite sprite;
    sprite.shapes = {Square(Color(255, 0, 0)), Disc(Color(0, 0, 255))};
    const engine::SpriteMesh* first = &sprite.Mesh();
    EXPECT_EQ(&sprite.Mesh(), first) << "the mesh is kept with the picture";
    ASSERT_EQ(first->runs.size(), 2u);
    EXPECT_EQ(first->runs[0].end, 4u);
    EXPECT_EQ(first->runs[1].end, 4u + 32u);
    EXPECT_EQ(first->indices.size(), 3u * (2 + 30));
    EXPECT_FLOAT_EQ(first->x0, -1);
    EXPECT_FLOAT_EQ(first->x1, 3.5f);
    EXPECT_FLOAT_EQ(sprite.Size().x, 4.5f);

    sprite.shapes = {Square(Color(0, 255, 0), 4)};
    const engine::SpriteMesh& replaced = sprite.Mesh();
    ASSERT_EQ(replaced.runs.size(), 1u);
    EXPECT_EQ(replaced.runs[0].color, Color(0, 255, 0));
    EXPECT_FLOAT_EQ(sprite.Size().x, 4);
}

TEST(SpriteMesh, ACopyDrawsItsOwnShapes) {
    auto original = std::make_shared<Sprite>();
    original->shapes = {Square(Color(255, 0, 0))};
    (void)original->Mesh();
    Sprite copy = *original;
    copy.shapes[0].color = Color(0, 0, 255);  // changed in place before it is drawn
    copy.shapes[0].size = {6, 6};
    EXPECT_EQ(copy.Mesh().runs[0].color, Color(0, 0, 255));
    EXPECT_FLOAT_EQ(copy.Size().x, 6);
    EXPECT_EQ(original->Mesh().runs[0].color, Color(255, 0, 0));
    EXPECT_FLOAT_EQ(original->Size().x, 2);
}

// Two frames of the same scene give the same list; the tint and the object's
// place come in per frame, the shape from the picture.
TEST(SpriteMesh, DrawListPlacesAndTintsTheCachedShape) {
    headless::HeadlessRunner run;
    auto& scene = engine::SceneManager::GetActiveScene();
    auto& camera = scene.Create("Camera");
    camera.SetTag("MainCamera");
    camera.Add<engine::Camera>().orthographicSize = 480;  // one world unit is one pixel
    auto sprite = std::make_shared<Sprite>();
    sprite->shapes = {Square(Color(255, 255, 255), 10)};
    auto& note = scene.Create("Note");
    auto& renderer = note.Add<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    run.RunFrame();

    auto vertices = [&] {
        platform::DrawList list = run.host().BuildDrawList();
        EXPECT_EQ(list.items.size(), 1u);
        return std::get<platform::DrawGeometry>(list.items.at(0)).vertices;
    };
    auto before = vertices();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_FLOAT_EQ(before[0].x, 270 - 5);
    EXPECT_FLOAT_EQ(before[0].y, 480 + 5);
    EXPECT_EQ(before[0].color, Color(255, 255, 255));

    note.SetLocalPosition({20, 10, 0});
    renderer.color = Color(255, 0, 0, 255);
    auto after = vertices();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_FLOAT_EQ(after[0].x, 270 + 20 - 5);
    EXPECT_FLOAT_EQ(after[0].y, 480 - 10 + 5);
    EXPECT_EQ(after[0].color, Color(255, 0, 0, 255));

    note.SetActive(false);
    EXPECT_TRUE(run.host().BuildDrawList().items.empty()) << "an inactive object draws nothing";
}

}  // namespace
