// The lanes' part of the game scene: spawn row, receptor row with its hit
// volumes and judgement zones, the notes' parent, the judgement popup and
// the on-screen lane buttons. Pieces come from the content ("Lanes/...",
// "Pictures/Judgement/..."); a missing piece is drawn with plain shapes so
// the scene always plays.
#include "engine/Object.h"
#include "engine/Scene.h"
#include "scenes/LaneScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "data/PlayerSettings.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/ArrowTopFixed.h"
#include "gameplay/Compliment.h"
#include "gameplay/GameManager.h"
#include "gameplay/HitErrorMeter.h"
#include "gameplay/OutputCompliment.h"
#include "gameplay/SongClock.h"
#include "gameplay/SongSummary.h"
#include "gameplay/TimingVolumes.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Everything that differs from one lane to the next while the lanes are built. The two state-like
// strings are kept apart because content paths use the capitalised piece name, while animation
// state names start with the lower-case prefix.
struct LaneLook {
    const char* piece;      // "Left" ...: content names
    const char* state;      // "left" ...: receptor state prefix
    const char* spawnName;  // the spawn-row object
    const char* rowName;    // the receptor-row object
    float degrees;          // the arrow picture's turn from pointing up
    Color color;
};

// The row's index is the lane number throughout: BuildLanes fills its arrays by it, WireLanes
// hands 0, 1, 2, 3 to left, down, up, right, and the lane buttons pass it on a press. Moving a row
// here without changing WireLanes would put a lane's picture on another lane's controls.
constexpr LaneLook kLook[4] = {
    {"Left", "left", "arrowLeft", "arrowLeft_t", 90, Color::Hex(0xB45AE6)},
    {"Down", "down", "arrowDown", "arrowDown_t", 180, Color::Hex(0x3AC8F0)},
    {"Up", "up", "arrowTop", "arrowTop_t", 0, Color::Hex(0x4FE06A)},
    {"Right", "right", "arrowRight", "arrowRight_t", -90, Color::Hex(0xF0566A)},
};

// Layer order in the world.
constexpr int kReceptorOrder = 10, kJuicyOrder = 11, kTailOrder = 12, kNoteOrder = 13, kPopupOrder = 20;

// ---- Plain shapes -------------------------------------------------------

std::vector<Vec2> ArrowPoints(float degrees, float size) {
    // Outline of an arrow pointing up, centred on the origin: tip first, then round by the left
    // wing and the shaft to the right wing.
    static const Vec2 up[] = {{0, 0.8f}, {-0.75f, 0.05f}, {-0.3f, 0.05f}, {-0.3f, -0.8f},
                              {0.3f, -0.8f}, {0.3f, 0.05f}, {0.75f, 0.05f}};
    // A positive angle turns counter-clockwise. At 90 degrees the cosine is about 0 and the sine
    // 1, so the tip (0, 0.8) goes to (-0.8, 0) and the arrow points left, which is why the left
    // lane has 90 and the right lane -90.
    float r = degrees * 3.14159265f / 180;
    float c = std::cos(r), s = std::sin(r);
    std::vector<Vec2> out;
    for (Vec2 p : up) out.push_back({(p.x * c - p.y * s) * size, (p.x * s + p.y * c) * size});
    return out;
}

std::shared_ptr<engine::Sprite> ArrowPicture(const LaneLook& look, Color fill, Color edge, std::string name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = std::move(name);
    engine::Shape outer;
    outer.points = ArrowPoints(look.degrees, 1.0f);
    outer.color = edge;
    engine::Shape inner;
    inner.points = ArrowPoints(look.degrees, 0.8f);
    inner.color = fill;
    sprite->shapes = {outer, inner};
    return sprite;
}

// A pill-shaped plate for a judgement without a picture. The edge is 0.12 larger than the body
// both ways, which leaves a dark rim of 0.06 on every side, and the body's corner radius is half
// its height, so its ends are fully round.
std::shared_ptr<engine::Sprite> Banner(Color fill, float width, std::string name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = std::move(name);
    engine::Shape edge;
    edge.kind = engine::Shape::Kind::RoundRect;
    edge.size = {width + 0.12f, 0.62f};
    edge.cornerRadius = 0.3f;
    edge.color = Color::Hex(0x1A1A24);
    engine::Shape body;
    body.kind = engine::Shape::Kind::RoundRect;
    body.size = {width, 0.5f};
    body.cornerRadius = 0.25f;
    body.color = fill;
    sprite->shapes = {edge, body};
    return sprite;
}

// Receptor animations for a lane drawn with plain shapes. The state names are the lane's prefix
// plus "idle", "press" or "confirm"; MakeReceptor builds confirmState from the same prefix, so a
// change to the wording must be made in both places. Press and confirm name idle as the state that
// follows them.
std::shared_ptr<const engine::AnimatorController> ReceptorMoves(const LaneLook& look) {
    auto c = std::make_shared<engine::AnimatorController>();
    std::string idle = std::string(look.state) + " idle";
    c->defaultState = idle;
    engine::AnimationState rest{idle, {engine::AnimationFrame{}}, true, "", ""};
    engine::AnimationFrame pressed;
    pressed.duration = 0.12f;
    pressed.scale = {0.88f, 0.88f, 1};
    pressed.tint = Color(150, 150, 160);
    engine::AnimationState press{std::string(look.state) + " press", {pressed}, false, idle, ""};
    auto lit = std::make_shared<engine::Sprite>(*ArrowPicture(look, look.color, Color::Hex(0xFFFFFF), "lit"));
    // The confirm state shows the lit picture twice, a larger flash and then a smaller glow, for
    // 0.08 + 0.1 = 0.18 s together.
    engine::AnimationFrame flash;
    flash.sprite = lit;
    flash.duration = 0.08f;
    flash.scale = {1.12f, 1.12f, 1};
    engine::AnimationFrame glow = flash;
    glow.duration = 0.1f;
    glow.scale = {1.04f, 1.04f, 1};
    engine::AnimationState confirm{std::string(look.state) + " confirm", {flash, glow}, false, idle, ""};
    c->states = {rest, press, confirm};
    c->floatDefaults["motionT"] = 1;
    return c;
}

// Animations of the hit burst. At rest the sprite stays in place but is tinted with zero alpha, so
// nothing has to be switched on or off around a burst; "JUICY" runs five frames of 0.05 s, a
// quarter of a second, and names the hidden state as its successor.
std::shared_ptr<const engine::AnimatorController> BurstMoves(Color color) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "juicy idle";
    engine::AnimationFrame hidden;
    hidden.tint = Color(255, 255, 255, 0);
    engine::AnimationState rest{"juicy idle", {hidden}, true, "", ""};
    engine::AnimationState burst{"JUICY", {}, false, "juicy idle", ""};
    for (int i = 0; i < 5; ++i) {
        engine::AnimationFrame f;
        f.duration = 0.05f;
        // Over the five frames the burst grows from 1.0 to 1.6 while its alpha falls from 220 to
        // 60. The alpha is cast to eight bits, so the loop can't simply be lengthened: at i = 6
        // the sum is -20, which would wrap round to 236.
        float k = 1.0f + 0.15f * i;
        f.scale = {k, k, 1};
        f.tint = Color(255, 255, 255, std::uint8_t(220 - 40 * i));
        burst.frames.push_back(f);
    }
    c->states = {rest, burst};
    (void)color;
    return c;
}

// Eight dots on a circle of radius 0.9, one every 45 degrees. The lane's colour is put into the
// dots here, since the frames in BurstMoves tint with plain white.
std::shared_ptr<engine::Sprite> Ring(Color color) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "burst";
    for (int i = 0; i < 8; ++i) {
        engine::Shape spark;
        spark.kind = engine::Shape::Kind::Ellipse;
        float a = i * 3.14159265f / 4;
        spark.center = {std::cos(a) * 0.9f, std::sin(a) * 0.9f};
        spark.size = {0.28f, 0.28f};
        spark.color = color;
        sprite->shapes.push_back(spark);
    }
    return sprite;
}

// ---- Pieces -------------------------------------------------------------

GameObject* FromContent(const std::string& path, GameObject& parent) {
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    // Null tells the caller that the content has no such piece, and the caller then builds one
    // from plain shapes.
    if (!prefab) return nullptr;
    return &engine::Instantiate(prefab->Root(), &parent);
}

// Gives an object its layer and a box measured in world units. An existing collider or TimingBox
// is reused, so a content piece that brings its own doesn't end up with two. The size and offset
// have to be set before Fit(), which takes no arguments and works from the component's fields.
void AddBox(GameObject& obj, int layer, bool trigger, Vec2 worldSize, Vec2 worldOffset, bool enabled) {
    obj.SetLayer(layer);
    auto& box = obj.GetOrAdd<engine::Collider>();
    box.isTrigger = trigger;
    box.SetEnabled(enabled);
    auto& fit = obj.GetOrAdd<TimingBox>();
    fit.worldSize = worldSize;
    fit.worldOffset = worldOffset;
    fit.Fit();
}

// Makes a lane's object in the spawn row, from content or from plain shapes, then adds what both
// kinds need: the name, a tail, the note's box and the timing probe. The sprite and both boxes are
// left disabled here.
GameObject& MakeSpawnSprite(engine::Scene& scene, GameObject& world, const LaneLook& look, float speed) {
    GameObject* obj = FromContent(std::string("Lanes/Arrow") + look.piece, world);
    if (!obj) {
        obj = &scene.Create(look.spawnName, &world);
        auto& sprite = obj->Add<engine::SpriteRenderer>();
        sprite.sprite = ArrowPicture(look, look.color, Color::Hex(0x20202A), std::string("note ") + look.state);
        sprite.sortingOrder = kNoteOrder;
    }
    obj->SetName(look.spawnName);
    if (obj->ChildCount() == 0 || !obj->GetChild(0).Get<engine::TrailRenderer>()) {
        // A tail is added just to a piece without children; a content piece that has some keeps
        // them as they are. The tail is made before TimingProbe and so becomes child 0, the place
        // the test above looks for a trail.
        if (obj->ChildCount() == 0) {
            GameObject& tail = scene.Create("Tail", obj);
            auto& trail = tail.Add<engine::TrailRenderer>();
            trail.startWidth = 34;
            trail.endWidth = 34;
            trail.startColor = look.color.WithAlpha(200);
            trail.endColor = look.color.WithAlpha(120);
            trail.sortingOrder = kTailOrder;
            tail.SetActive(false);
        }
    }
    // The spawn row itself is not drawn: notes appear there.
    if (auto* sprite = obj->Get<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    // The note's own collider: it opens its receptor's window.
    AddBox(*obj, lanes::kNoteLayer, false, {lanes::kLaneBoxWidth, lanes::Along(lanes::kNoteHeight, speed)}, {}, false);
    // The timing probe: only the judgement zones see it.
    GameObject& probe = scene.Create("TimingProbe", obj);
    // The probe's height goes through the same Along() and speed as the note's own box and the
    // zones, so the judgement geometry follows the scroll speed as one.
    AddBox(probe, lanes::kProbeLayer, false, {4, lanes::Along(lanes::kProbeHeight, speed)}, {}, false);
    probe.Add<TimingProbe>();
    return *obj;
}

// Makes a lane's receptor with its animator, burst and judgement zones. The object is returned and
// its ArrowTopFixed handed back through out, because the spawner is wired to the objects and the
// game manager to the components.
GameObject& MakeReceptor(engine::Scene& scene, GameObject& world, const LaneLook& look, float speed,
                         ArrowTopFixed*& out) {
    GameObject* obj = FromContent(std::string("Lanes/Receptor") + look.piece, world);
    if (!obj) {
        obj = &scene.Create(look.rowName, &world);
        auto& sprite = obj->Add<engine::SpriteRenderer>();
        sprite.sprite = ArrowPicture(look, Color::Hex(0x8C96A8), Color::Hex(0x2A2E38), std::string("receptor ") + look.state);
        sprite.sortingOrder = kReceptorOrder;
        obj->Add<engine::Animator>().controller = ReceptorMoves(look);
    }
    obj->SetName(look.rowName);
    // Contact opens the window 0.2 s before the beat.
    AddBox(*obj, lanes::kReceptorLayer, true, {lanes::kLaneBoxWidth, 2 * lanes::Along(lanes::kReceptorHalfHeight, speed)},
           {}, true);
    auto& receptor = obj->GetOrAdd<ArrowTopFixed>();
    receptor.noteSpeed = lanes::Along(lanes::kUnitsPerSecond, speed);
    // Looked up before Juicy is attached below, so the search through the children can't return
    // the burst's animator instead of the receptor's.
    receptor.animC = obj->GetInChildren<engine::Animator>();
    receptor.confirmState = std::string(look.state) + " confirm";

    GameObject* juicy = FromContent("Lanes/Juicy", *obj);
    if (!juicy) {
        juicy = &scene.Create("Juicy", obj);
        auto& sprite = juicy->Add<engine::SpriteRenderer>();
        sprite.sprite = Ring(look.color);
        sprite.sortingOrder = kJuicyOrder;
        juicy->Add<engine::Animator>().controller = BurstMoves(look.color);
    }
    juicy->SetName("Juicy");
    receptor.animC_juicy = juicy->Get<engine::Animator>();

    // Judgement zones, early to late down the lane.
    for (const lanes::ZoneBand& z : lanes::kZones) {
        GameObject& zone = scene.Create(std::string("Zone ") + z.value, obj);
        // Both edges sit half a probe lower than the band's times alone would give, because the
        // probe's lower edge runs half a probe ahead of the note's centre. With 700 units per
        // second, a probe 10 high and enterAt 0.1, the top is 70 - 5 = 65: the probe touches it
        // when the note's centre is at 70, just 0.1 s before the beat.
        float top = lanes::Along(lanes::kUnitsPerSecond * z.enterAt - lanes::kProbeHeight / 2, speed);
        float bottom = lanes::Along(lanes::kUnitsPerSecond * z.leaveAt - lanes::kProbeHeight / 2, speed);
        // The box is centred between the two edges: with a top of 65 and a bottom of 30 it is 35
        // high and offset by 47.5 from the receptor.
        AddBox(zone, lanes::kZoneLayer, true, {lanes::kLaneBoxWidth, top - bottom}, {0, (top + bottom) / 2}, true);
        auto& compliment = zone.Add<Compliment>();
        compliment.value = z.value;
        compliment.lane = receptor;  // judges this lane's notes only
    }
    out = &receptor;
    return *obj;
}

// Falls back to a plain banner named after the path, so the popup has something to show for each
// judgement.
std::shared_ptr<const engine::Sprite> Picture(const std::string& path, Color fallback, float width) {
    if (auto sprite = engine::Resources::Load<engine::Sprite>(path)) return sprite;
    return Banner(fallback, width, path);
}

}  // namespace

// Builds the lanes and collects in a LaneSet what WireLanes later hands to the game manager and
// the spawner. BuildGameScene passes GamePlayPanel as canvas, so the buttons and the meter belong
// to that panel, and the Canvas itself as buttonsHost, which carries the button controller. The
// scroll speed is read once, so the boxes, the zones and the note speed agree.
LaneSet BuildLanes(engine::Scene& scene, GameObject& world, GameObject& canvas, GameObject& buttonsHost) {
    lanes::SetupLaneLayers();
    LaneSet set;
    // The player's scroll speed, for this song.
    const float speed = settings::ScrollSpeed();
    set.noteSpeed = lanes::Along(lanes::kUnitsPerSecond, speed);

    for (int lane = 0; lane < 4; ++lane) {
        set.spawnRow[lane] = MakeSpawnSprite(scene, world, kLook[lane], speed);
        ArrowTopFixed* receptor = nullptr;
        set.receptorRow[lane] = MakeReceptor(scene, world, kLook[lane], speed, receptor);
        set.receptors[lane] = receptor;
    }

    set.arrowsParent = scene.Create("Arrows", &world);
    set.songClock = scene.Create("SongClock", &world).Add<SongClock>();
    set.songSummary = scene.Create("SongSummary", &world).Add<SongSummary>();

    // The judgement popup template (inactive; copies are shown).
    GameObject& popup = scene.Create("Compliment", &world);
    auto& display = popup.Add<engine::SpriteRenderer>();
    display.sortingOrder = kPopupOrder;
    auto& pictures = popup.Add<OutputCompliment>();
    pictures.perfect = Picture("Pictures/Judgement/Perfect", Color::Hex(0xFFD23C), 2.6f);
    pictures.good = Picture("Pictures/Judgement/Good", Color::Hex(0x5BE37D), 2.0f);
    pictures.bad = Picture("Pictures/Judgement/Bad", Color::Hex(0xB0A8A0), 1.6f);
    display.sprite = pictures.perfect;
    if (pictures.perfect) {
        Vec2 size = pictures.perfect->Size();
        // Scales the popup so that the "perfect" picture is 300 world units wide: a picture 2.5
        // wide gets k = 120. A picture without width gets 100, which avoids a division by zero.
        // The scale comes from this picture alone, so narrower ones for the other judgements stay
        // narrower.
        float k = size.x > 0 ? 300 / size.x : 100;
        popup.SetLocalScale({k, k, 1});
    }
    popup.SetActive(false);
    set.popupTemplate = popup;
    set.popup = pictures;
    set.popupDisplay = display;

    // The lane buttons: four tall strips over the lower part of the screen.
    auto& controller = buttonsHost.GetOrAdd<ArrowButtonController>();
    set.buttons = controller;
    // The handlers below keep a copy of this reference and test it at each press, so a press that
    // finds the controller gone does nothing.
    engine::Ref<ArrowButtonController> ctrl = controller;
    GameObject& strip = scene.Create("LaneButtons", &canvas);
    auto& stripRect = strip.Add<engine::UiRect>();
    stripRect.anchorMin = {0, 0};
    stripRect.anchorMax = {1, 1};
    stripRect.sizeDelta = {0, 0};
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& button = scene.Create(std::string(kLook[lane].spawnName) + "Btn", &strip);
        auto& rect = button.Add<engine::UiRect>();
        // Each button takes a quarter of the width and the lowest 42 % of the height. Lane 1 runs
        // from 0.25 to 0.5, which holds its receptor at 0.4 across and 0.13 up; the other three
        // receptors, at 0.2, 0.6 and 0.8, fall inside their own quarters too.
        rect.anchorMin = {lane / 4.0f, 0};
        rect.anchorMax = {(lane + 1) / 4.0f, 0.42f};
        rect.sizeDelta = {0, 0};
        auto& image = button.Add<engine::UiImage>();
        // Nearly invisible, with an alpha of 10 out of 255; the image is there as the button's
        // target for touches.
        image.color = kLook[lane].color.WithAlpha(10);
        image.raycastTarget = true;
        auto& b = button.Add<engine::UiButton>();
        b.operation = "PointerDownOnLane:" + std::to_string(lane);
        // The press is passed on with the button's PressSecondsBefore(), or 0 if the button itself
        // is gone.
        b.onPointerDown.push_back([ctrl, lane, self = engine::Ref<engine::UiButton>(b)] {
            if (ctrl) ctrl->PointerDownOnLane(lane, self ? self->PressSecondsBefore() : 0);
        });
        b.onPointerUp.push_back([ctrl, lane] {
            if (ctrl) ctrl->PointerUpOnLane(lane);
        });
    }
    // The hit-error meter: a thin bar under the receptor row.
    GameObject& meterObj = scene.Create("HitErrorMeter", &canvas);
    auto& meterRect = meterObj.Add<engine::UiRect>();
    meterRect.anchorMin = meterRect.anchorMax = {0.5f, 0.062f};
    meterRect.sizeDelta = {360, 22};
    auto& meter = meterObj.Add<HitErrorMeter>();
    meter.halfWidth = 170;
    // Adds a coloured strip centred in the meter. It is used for the fixed marks and for the
    // ticks, so the middle of the meter is the zero point for them all.
    auto bar = [&](const char* name, Vec2 size, Color color) -> engine::UiImage& {
        GameObject& o = scene.Create(name, &meterObj);
        auto& r = o.Add<engine::UiRect>();
        r.anchorMin = r.anchorMax = {0.5f, 0.5f};
        r.sizeDelta = size;
        auto& image = o.Add<engine::UiImage>();
        image.color = color;
        return image;
    };
    bar("Bar", {2 * meter.halfWidth + 8, 6}, Color(20, 16, 34, 190));
    // The judgement windows are drawn on the meter's own scale, where halfWidth stands for
    // kRangeSeconds. A window of half that range comes out 340 * 0.5 = 170 wide, 85 to either side
    // of the centre.
    bar("Good", {2 * meter.halfWidth * float(lanes::kGoodSeconds / HitErrorMeter::kRangeSeconds), 6},
        Color::Hex(0x5BE37D).WithAlpha(110));
    bar("Perfect", {2 * meter.halfWidth * float(lanes::kPerfectSeconds / HitErrorMeter::kRangeSeconds), 6},
        Color::Hex(0xFFD23C).WithAlpha(150));
    bar("Centre", {2, 22}, Color(40, 30, 60, 255));
    // A fixed stock of 24 ticks, made in advance and left inactive with zero alpha; the meter gets
    // them through its ticks list.
    for (int i = 0; i < 24; ++i) {
        auto& tick = bar("Tick", {3, 18}, Color(255, 255, 255, 0));
        tick.gameObject().SetActive(false);
        meter.ticks.push_back(tick);
    }
    set.hitMeter = meter;
    controller.hitMeter = meter;
    return set;
}

// Connects the built lanes to the game manager and the spawner, turning lane numbers into their
// named fields. BuildGameScene reads gm.songSummary right after this call to attach the end
// panels' text lines, so the call has to stay ahead of that step.
void WireLanes(const LaneSet& lanes, GameManager& gm, ArrowSpawner& spawner) {
    gm.left = lanes.receptors[0];
    gm.down = lanes.receptors[1];
    gm.up = lanes.receptors[2];
    gm.right = lanes.receptors[3];
    gm.outputObj = lanes.popupTemplate;
    gm.oc = lanes.popup;
    gm.complimentDisplay = lanes.popupDisplay;
    gm.songClock = lanes.songClock;
    gm.songSummary = lanes.songSummary;
    // Copies the game manager's music source into the clock, so gm.instMusic must be set before
    // WireLanes is called; set later, the clock would be left without it.
    if (lanes.songClock) lanes.songClock->music = gm.instMusic;
    spawner.arrowLeft = lanes.spawnRow[0];
    spawner.arrowDown = lanes.spawnRow[1];
    spawner.arrowTop = lanes.spawnRow[2];
    spawner.arrowRight = lanes.spawnRow[3];
    spawner.arrowLeft_t = lanes.receptorRow[0];
    spawner.arrowDown_t = lanes.receptorRow[1];
    spawner.arrowTop_t = lanes.receptorRow[2];
    spawner.arrowRight_t = lanes.receptorRow[3];
    spawner.arrowsParent = lanes.arrowsParent;
    // The same value MakeReceptor gave to each receptor's noteSpeed; the two must match for notes
    // to arrive when the receptors expect them.
    spawner.noteSpeed = lanes.noteSpeed;
}

}  // namespace game
