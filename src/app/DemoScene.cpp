/*
 * Builds a small scene of falling arrows, four receptors and a few interface widgets.
 * BuildDemoScene creates all objects once; from then on the Faller, LaneReceptor and SliderSweep
 * components move them in their Update calls, and the button's callbacks change its panel and
 * texts. The arrows and receptors share lane tables but never interact: a key press only lights
 * its receptor. RegisterDemoScene ties the builder to kDemoSceneName, so it has to run before the
 * scene is loaded by that name.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/Flags.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

// The span falling objects wrap over, 1080 units. Each end lies 60 units beyond the camera's
// orthographicSize of 480, more than half an arrow (0.55 * 76, about 42), so arrows jump out of
// sight.
constexpr float kTop = 540, kBottom = -540;
constexpr float kReceptorY = -190;
// The lane tables share one index, so reorder them together. Lane 0 sits at x -180, turns the
// upward arrow by 90 degrees to point left, and listens to the Left key.
constexpr float kLaneX[4] = {-180, -60, 60, 180};
constexpr float kLaneTurn[4] = {90, 180, 0, -90};  // the arrow points up unturned
const Color kLaneColor[4] = {Color::Hex(0xC24BD8), Color::Hex(0x3CC8E6), Color::Hex(0x4CD672), Color::Hex(0xE8474F)};
constexpr engine::Key kLaneKey[4] = {engine::Key::Left, engine::Key::Down, engine::Key::Up, engine::Key::Right};

// An arrow one unit tall pointing up: a head and a shaft.
std::shared_ptr<Sprite> ArrowSprite(Color fill, Color rim) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "demo arrow";
    Shape outline;
    outline.kind = Shape::Kind::Polygon;
    outline.points = {{0, 0.55f}, {-0.55f, 0.0f}, {0.55f, 0.0f}};
    outline.color = rim;
    Shape shaftOutline;
    shaftOutline.kind = Shape::Kind::RoundRect;
    shaftOutline.center = {0, -0.2f};
    shaftOutline.size = {0.46f, 0.62f};
    shaftOutline.cornerRadius = 0.08f;
    shaftOutline.color = rim;
    Shape head;
    head.kind = Shape::Kind::Polygon;
    head.points = {{0, 0.44f}, {-0.42f, 0.04f}, {0.42f, 0.04f}};
    head.color = fill;
    Shape shaft;
    shaft.kind = Shape::Kind::RoundRect;
    shaft.center = {0, -0.2f};
    shaft.size = {0.32f, 0.5f};
    shaft.cornerRadius = 0.05f;
    shaft.color = fill;
    // Rims come before fills, so the smaller fills lie over them and leave a border. On the
    // shaft's sides it is (0.46 - 0.32) / 2 = 0.07 units, about 5 at an arrow's scale of 76.
    sprite->shapes = {outline, shaftOutline, head, shaft};
    return sprite;
}

// One unit across, so the object's scale is the disc's diameter.
std::shared_ptr<Sprite> DiscSprite(Color color) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "demo disc";
    Shape disc;
    disc.kind = Shape::Kind::Ellipse;
    disc.size = {1, 1};
    disc.color = color;
    sprite->shapes = {disc};
    return sprite;
}

// Falls at a steady speed and starts again at the top.
class Faller : public engine::Component {
public:
    float speed = 300;  // world units per second of game time
    float spin = 0;     // degrees per second
    void Update() override {
        GameObject& o = gameObject();
        Vec3 p = o.Position();
        p.y -= speed * engine::Time::DeltaTime();
        // Adds the whole span instead of resetting to kTop, which keeps the overshoot: -543
        // becomes 537. Arrows of equal speed therefore keep their spacing. One step is enough
        // unless a single frame falls further than 1080 units, over four seconds at speed 260.
        if (p.y < kBottom) p.y += kTop - kBottom;
        o.SetPosition(p);
        if (spin != 0) o.SetLocalRotationZ(o.LocalRotationZ() + spin * engine::Time::DeltaTime());
    }
};

// A receptor that swells and brightens while its lane's arrow key is held.
class LaneReceptor : public engine::Component {
public:
    engine::Key key = engine::Key::Left;
    // Scale at rest. Update writes it to the object every time, so a scale set by the builder
    // would be overwritten.
    float size = 84;
    engine::Ref<engine::SpriteRenderer> glow;
    void Update() override {
        bool held = engine::Input::GetKey(key);
        if (engine::Input::GetKeyDown(key)) pulse_ = 1;
        // Fades from 1 to 0 in a fifth of a second of unscaled time, so slowed game time doesn't
        // stretch it. The fade already applies in the frame of the press: at 60 fps the pulse is
        // about 0.917 there, giving a scale of 84 * 1.165, about 97.9.
        pulse_ = std::max(0.0f, pulse_ - engine::Time::UnscaledDeltaTime() * 5);
        float s = size * (1 + 0.18f * pulse_);
        gameObject().SetLocalScale({s, s, 1});
        // The tint follows the held key, while the swelling follows only the moment of the press;
        // a long hold stays bright at normal size.
        if (glow) glow->color = held ? Color(255, 255, 255, 255) : Color(255, 255, 255, 90);
    }

private:
    // Stays between 0 and 1: a press sets it to 1 and the fade stops at 0.
    float pulse_ = 0;
};

// Fills the slider over four seconds, again and again.
class SliderSweep : public engine::Component {
public:
    engine::Ref<engine::UiSlider> slider;
    void Update() override {
        if (!slider) return;
        double t = engine::Time::GameTime() / 4.0;
        // Keeps only the fraction, so the value runs from 0 up to just under 1 and drops back: 10
        // seconds give 2.5, which shows as 0.5.
        slider->SetValue(static_cast<float>(t - std::floor(t)));
    }
};

// Both anchors are the same point of the parent, so `size` is the object's own size and `position`
// its offset from that point. An anchor of {0.5, 1} with y -70 lies 70 below the top edge.
GameObject& UiObject(engine::Scene& scene, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                     Vec2 size) {
    GameObject& o = scene.Create(name, &parent);
    auto& rect = o.Add<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

engine::UiText& Text(GameObject& o, std::string text, float size, Color color, bool bold = false) {
    auto& t = o.Add<engine::UiText>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    return t;
}

}  // namespace

// Layers are set by sortingOrder: discs at -1, receptors and trails at 1, arrows at 2.
void BuildDemoScene(engine::Scene& scene) {
    GameObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition({0, 0, -10});
    auto& camera = cameraObject.Add<engine::Camera>();
    camera.orthographicSize = 480;  // one world unit per reference pixel
    camera.backgroundColor = Color::Hex(0x161A2E);

    // Stage: a floor band behind the receptors.
    GameObject& floor = scene.Create("Floor");
    floor.SetPosition({0, kReceptorY, 5});
    // The unit band is stretched to 520 wide, enough for the outer lanes at 180 either side plus
    // half an arrow.
    floor.SetLocalScale({520, 150, 1});
    auto floorSprite = std::make_shared<Sprite>();
    Shape band;
    band.kind = Shape::Kind::RoundRect;
    band.size = {1, 1};
    band.cornerRadius = 0.2f;
    band.color = Color::Hex(0x232A48);
    floorSprite->shapes = {band};
    floor.Add<engine::SpriteRenderer>().sprite = floorSprite;

    // Receptors, one per lane.
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& receptor = scene.Create("Receptor" + std::to_string(lane));
        receptor.SetPosition({kLaneX[lane], kReceptorY, 0});
        receptor.SetLocalRotationZ(kLaneTurn[lane]);
        auto& glow = receptor.Add<engine::SpriteRenderer>();
        glow.sprite = ArrowSprite(Color(150, 160, 190, 255), Color(60, 66, 92, 255));
        // The same faint tint LaneReceptor uses for a key that isn't held; change the two
        // together.
        glow.color = Color(255, 255, 255, 90);
        glow.sortingOrder = 1;
        auto& r = receptor.Add<LaneReceptor>();
        r.key = kLaneKey[lane];
        r.glow = &glow;
    }

    // Falling arrows, three per lane, spaced so each lane has its own rhythm.
    for (int lane = 0; lane < 4; ++lane) {
        // The lane's three arrows share one sprite, so a change to its shapes shows on all of
        // them.
        auto sprite = ArrowSprite(kLaneColor[lane], Color(255, 255, 255, 255));
        for (int i = 0; i < 3; ++i) {
            GameObject& arrow = scene.Create("Arrow" + std::to_string(lane) + "_" + std::to_string(i));
            // Three arrows 360 apart fill the 1080 span exactly, so the gap stays even across the
            // wrap and one passes the receptor about every 1.4 seconds. Each lane starts 95 lower
            // than the one before. Lane 0 starts at 420, 60 and -300; the last arrow of lane 3
            // comes to -585 and is wrapped to 495.
            float y = kTop - 120 - i * 360 - lane * 95;
            if (y < kBottom) y += kTop - kBottom;
            arrow.SetPosition({kLaneX[lane], y, 0});
            arrow.SetLocalRotationZ(kLaneTurn[lane]);
            arrow.SetLocalScale({76, 76, 1});
            auto& renderer = arrow.Add<engine::SpriteRenderer>();
            renderer.sprite = sprite;
            renderer.sortingOrder = 2;
            arrow.Add<Faller>().speed = 260;
            if (i == 0) {
                auto& trail = arrow.Add<engine::TrailRenderer>();
                trail.time = 0.35f;
                trail.startWidth = 30;
                trail.endWidth = 4;
                trail.startColor = kLaneColor[lane].WithAlpha(160);
                trail.endColor = kLaneColor[lane].WithAlpha(0);
                trail.sortingOrder = 1;
            }
        }
    }

    // Slow discs drifting behind everything.
    const Color discColors[3] = {Color(90, 110, 200, 70), Color(200, 90, 160, 60), Color(90, 200, 170, 60)};
    for (int i = 0; i < 3; ++i) {
        GameObject& disc = scene.Create("Disc" + std::to_string(i));
        disc.SetPosition({-200.0f + i * 200, 300.0f - i * 260, 8});
        float d = 160.0f + 50 * i;
        disc.SetLocalScale({d, d, 1});
        auto& renderer = disc.Add<engine::SpriteRenderer>();
        renderer.sprite = DiscSprite(discColors[i]);
        renderer.sortingOrder = -1;
        auto& f = disc.Add<Faller>();
        // Speeds of 40, 55 and 70 make the discs drift apart; a full pass takes about 27, 20 and
        // 15 seconds.
        f.speed = 40.0f + 15 * i;
    }

    // Interface.
    GameObject& canvasObject = scene.Create("Canvas");
    canvasObject.Add<engine::Canvas>();

    GameObject& title = UiObject(scene, canvasObject, "Title_txt", {0.5f, 1}, {0, -70}, {520, 70});
    Text(title, "Arrow Duel", 54, Color(255, 255, 255, 255), true);
    GameObject& subtitle = UiObject(scene, canvasObject, "Subtitle_txt", {0.5f, 1}, {0, -122}, {520, 36});
    Text(subtitle, "Demo scene \xE2\x80\x94 arrow keys light the lanes", 22, Color(190, 200, 230, 255));

    GameObject& sliderObject = UiObject(scene, canvasObject, "Progress_slider", {0.5f, 1}, {0, -165}, {400, 14});
    auto& slider = sliderObject.Add<engine::UiSlider>();
    slider.fillColor = Color::Hex(0x4CD672);
    slider.backgroundColor = Color::Hex(0x2A3050);
    canvasObject.Add<SliderSweep>().slider = &slider;

    GameObject& button = UiObject(scene, canvasObject, "TapBtn", {0.5f, 0}, {0, 110}, {260, 74});
    auto& panel = button.Add<engine::UiImage>();
    panel.color = Color::Hex(0xF0B43C);
    panel.raycastTarget = true;
    auto& press = button.Add<engine::UiButton>();
    GameObject& label = UiObject(scene, button, "TapBtn_txt", {0.5f, 0.5f}, {0, 0}, {260, 74});
    auto& labelText = Text(label, "Tap me", 30, Color(30, 24, 10, 255), true);

    GameObject& counter = UiObject(scene, canvasObject, "Taps_txt", {0.5f, 0}, {0, 40}, {400, 36});
    auto& counterText = Text(counter, "Taps: 0", 24, Color(230, 230, 240, 255));
    // Shared because the click callback outlives this function and captures by value. The count
    // starts again at 0 whenever the scene is built.
    auto taps = std::make_shared<int>(0);
    // The callbacks hold Refs, not C++ references to these locals, and test each one before use,
    // so a click after a widget has gone changes nothing.
    engine::Ref<engine::UiText> counterRef(&counterText), labelRef(&labelText);
    engine::Ref<engine::UiImage> panelRef(&panel);
    press.onPointerDown.push_back([panelRef] {
        if (panelRef) panelRef->color = Color::Hex(0xFFD36A);
    });
    press.onPointerUp.push_back([panelRef] {
        // Restores the colour the panel was built with, so both places need the same value.
        if (panelRef) panelRef->color = Color::Hex(0xF0B43C);
    });
    press.onClick.push_back([taps, counterRef, labelRef] {
        ++*taps;
        if (counterRef) counterRef->text = "Taps: " + std::to_string(*taps);
        // Nothing sets the label back: it reads "Tapped!" from the first click on, while the
        // counter keeps changing.
        if (labelRef) labelRef->text = "Tapped!";
    });
}

void RegisterDemoScene() { engine::SceneManager::Register(kDemoSceneName, BuildDemoScene); }

}  // namespace app
