// Vector pictures in the draw list: their outlines and triangles are worked
// out once per picture, and what is drawn follows the picture's shapes.
#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessRunner.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

using engine::Color;
using engine::Shape;
using engine::Sprite;

// The centre stays at the shape's default, so a size of 2 spans -1 to 1 on each axis; the bounds
// checked below rest on that.
Shape Square(Color color, float size = 2) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.size = {size, size};
    s.color = color;
    return s;
}

// One unit wide around x = 3, it covers x from 2.5 to 3.5. That is clear of the default Square, so
// in a picture holding both the disc alone sets the right edge.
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
    // A run's end is a running count of vertices, not the size of that run: the square's 4 corners
    // come first, then the disc's 32 rim points bring it to 36.
    EXPECT_EQ(first->runs[0].end, 4u);
    EXPECT_EQ(first->runs[1].end, 4u + 32u);
    // An outline of n corners is cut into n - 2 triangles of 3 indices each: 2 for the square and
    // 30 for the disc, 96 indices in all.
    EXPECT_EQ(first->indices.size(), 3u * (2 + 30));
    EXPECT_FLOAT_EQ(first->x0, -1);
    EXPECT_FLOAT_EQ(first->x1, 3.5f);
    // The width spans both shapes, from the square's left edge at -1 to the disc's right edge at
    // 3.5.
    EXPECT_FLOAT_EQ(sprite.Size().x, 4.5f);

    // Assigning a new list must lead to a new mesh at the next call. The pointer taken above is
    // not read after this point, as it stood for the old shapes.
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
    // The copy is taken after the original's mesh was made. Had that mesh come along as valid, the
    // checks below would find the red square of size 2.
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
    // The size is half the view's height, so the view is 960 pixels high. The world's origin lands
    // at pixel (270, 480), from which the expected places below are counted.
    camera.Add<engine::Camera>().orthographicSize = 480;  // one world unit is one pixel
    auto sprite = std::make_shared<Sprite>();
    sprite->shapes = {Square(Color(255, 255, 255), 10)};
    auto& note = scene.Create("Note");
    auto& renderer = note.Add<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    run.RunFrame();

    // Builds a new list from the scene as it stands, with no frame run in between, so a change to
    // an object shows at the next call. An empty list or an item of another kind throws here
    // instead of giving wrong vertices.
    auto vertices = [&] {
        platform::DrawList list = run.host().BuildDrawList();
        EXPECT_EQ(list.items.size(), 1u);
        return std::get<platform::DrawGeometry>(list.items.at(0)).vertices;
    };
    auto before = vertices();
    ASSERT_EQ(before.size(), 4u);
    // The first vertex is the square's corner at (-5, -5). Screen y grows downwards, so 5 units
    // below the origin is pixel 480 + 5.
    EXPECT_FLOAT_EQ(before[0].x, 270 - 5);
    EXPECT_FLOAT_EQ(before[0].y, 480 + 5);
    EXPECT_EQ(before[0].color, Color(255, 255, 255));

    note.SetLocalPosition({20, 10, 0});
    // The shape is white, so the tint comes out unchanged in the vertices.
    renderer.color = Color(255, 0, 0, 255);
    auto after = vertices();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_FLOAT_EQ(after[0].x, 270 + 20 - 5);
    // Moving up by 10 units takes 10 away from the screen's y: 480 - 10 + 5 = 475.
    EXPECT_FLOAT_EQ(after[0].y, 480 - 10 + 5);
    EXPECT_EQ(after[0].color, Color(255, 0, 0, 255));

    note.SetActive(false);
    EXPECT_TRUE(run.host().BuildDrawList().items.empty()) << "an inactive object draws nothing";
}

// Everything a renderer reads of a list, as text, to compare two lists.
std::string Describe(const platform::DrawList& list) {
    std::string out = std::to_string(list.width) + "x" + std::to_string(list.height) + "\n";
    for (auto& item : list.items) {
        if (auto* g = std::get_if<platform::DrawGeometry>(&item)) {
            out += g->texture ? "textured" : "flat";
            for (auto& v : g->vertices)
                out += " " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.color.r) + "," +
                       std::to_string(v.color.a) + "," + std::to_string(v.u);
            out += " |";
            // The bar before the indices keeps them apart from the vertex numbers in the text.
            for (int i : g->indices) out += " " + std::to_string(i);
        } else {
            // Geometry and text are the two kinds known here; std::get throws on another kind, so
            // it cannot pass unnoticed.
            auto& t = std::get<platform::DrawText>(item);
            out += "text " + t.text + " " + std::to_string(t.box.x) + " " + std::to_string(t.pixelSize) + " " +
                   std::to_string(t.color.g) + (t.bold ? " bold" : "");
        }
        out += "\n";
    }
    return out;
}

// A list written over the last frame's is the list a fresh one would be,
// as items come and go and change their kind at a place of the list.
TEST(DrawListOverTheLastFrame, IsTheListOfAFreshOne) {
    headless::HeadlessRunner run;
    auto& scene = engine::SceneManager::GetActiveScene();
    auto& camera = scene.Create("Camera");
    camera.SetTag("MainCamera");
    camera.Add<engine::Camera>();
    // Two shapes against one in the small picture: 36 vertices against 4, so a place in the list
    // has to shrink and grow as pictures change.
    auto big = std::make_shared<Sprite>();
    big->shapes = {Square(Color(255, 255, 255), 10), Disc(Color(0, 0, 255))};
    auto small = std::make_shared<Sprite>();
    small->shapes = {Square(Color(10, 200, 30), 2)};
    auto& a = scene.Create("a");
    a.Add<engine::SpriteRenderer>().sprite = big;
    auto& b = scene.Create("b");
    auto& bRenderer = b.Add<engine::SpriteRenderer>();
    bRenderer.sprite = small;
    auto& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& label = scene.Create("label", &canvas);
    label.Add<engine::UiRect>().sizeDelta = {200, 40};
    auto& text = label.Add<engine::UiText>();
    text.text = "Score: 0";
    text.bold = true;
    auto& panel = scene.Create("panel", &canvas);
    panel.Add<engine::UiRect>().sizeDelta = {50, 50};
    panel.Add<engine::UiImage>().color = Color(1, 2, 3, 255);

    // It lives outside the lambda, so each call writes over what the last one left.
    platform::DrawList kept;
    auto frame = [&](const char* what) {
        run.RunFrame();
        run.host().BuildDrawList(kept);
        // Both lists come from the same state of the scene, so a difference can only be something
        // left over in the kept list.
        EXPECT_EQ(Describe(kept), Describe(run.host().BuildDrawList())) << what;
    };
    frame("the first frame");
    a.SetLocalPosition({30, -20, 0});
    // The same renderer goes from a flat shape to a textured picture, so the texture has to come
    // in with the new vertices.
    bRenderer.sprite = Sprite::FromTexture(run.renderer().CreateTexture(64, 32, nullptr), {0, 0, 64, 32}, {0.5f, 0.5f}, 1);
    text.text = "Score: 12";
    // A bold flag left from the frame before would show in the text of the kept list.
    text.bold = false;
    frame("moved and changed");
    b.SetActive(false);
    a.SetActive(false);
    frame("fewer pictures: the text and the flat panel take the places of pictures");
    b.SetActive(true);
    // The renderer goes from the textured picture to the flat one of two shapes, so an old texture
    // must go as well.
    bRenderer.sprite = big;
    label.SetActive(false);
    frame("a picture where the text stood");
    a.SetActive(true);
    label.SetActive(true);
    frame("all back");
}

}  // namespace
