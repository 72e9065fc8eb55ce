// The settings scene "Settings", top to bottom:
//
//   Main Camera
//   Canvas                 with the SettingsMenu
//     Background
//     Title_txt            SETTINGS
//     AUDIO OFFSET         OffsetDown10Btn OffsetDownBtn Offset_txt OffsetUpBtn OffsetUp10Btn, CalibrateBtn
//     VOLUME               Music / Voices / Effects: <Name>DownBtn <Name>_txt <Name>UpBtn
//     HIT-ERROR METER      HitMeterBtn (ON / OFF)
//     KEYS                 per lane: Key<slot>Btn for its first and second key
//     Hint_txt, BackBtn
//
// The calibration scene "Calibration":
//
//   Main Camera
//   Metronome              the click track's player
//   SongClock              times the taps against the clicks as played
//   Canvas                 with the Calibration
//     Background, Title_txt, the two lines of instructions, Status_txt
//     TapPadBtn            taps on pointer down
//     Result_txt, StartBtn, AcceptBtn, BackBtn
#include "scenes/SettingsScene.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "lanes/Calibration.h"
#include "lanes/PlayerSettings.h"
#include "lanes/SettingsMenu.h"
#include "lanes/SongClock.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

constexpr Color kBackground = Color::Hex(0x1B1030);
constexpr Color kCard = Color::Hex(0x2B1D4A);
constexpr Color kCardEdge = Color::Hex(0x7F5AF0);
constexpr Color kGold = Color::Hex(0xFFD23F);
constexpr Color kSoft{214, 206, 240, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlue = Color::Hex(0x3A7BD5);
constexpr Color kGreen = Color::Hex(0x2EC27E);
constexpr Color kPurple = Color::Hex(0x8E5BE8);
constexpr Color kGrey = Color::Hex(0x6B6880);
constexpr Color kLaneColors[4] = {Color::Hex(0xB45AE6), Color::Hex(0x3AC8F0), Color::Hex(0x4FE06A),
                                  Color::Hex(0xF0566A)};

std::shared_ptr<engine::Sprite> Rounded(Vec2 size, float radius, Color fill, Color edge) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "Rounded box";
    for (auto [s, c] : {std::pair{size, edge}, std::pair{Vec2(size.x - 6, size.y - 6), fill}}) {
        engine::Shape shape;
        shape.kind = engine::Shape::Kind::RoundRect;
        shape.size = s;
        shape.cornerRadius = std::min(radius, std::min(s.x, s.y) / 2);
        shape.color = c;
        sprite->shapes.push_back(shape);
    }
    return sprite;
}

GameObject& Rect(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    return o;
}

GameObject& Fill(Scene& scene, const std::string& name, GameObject& parent) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    r.sizeDelta = Vec2(0, 0);
    return o;
}

engine::UiText& Label(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor,
                      const std::string& text, float fontSize, Color color = kWhite, bool bold = false,
                      float width = 440) {
    auto& t = Rect(scene, name, parent, anchor, Vec2(width, fontSize * 1.5f)).Add<engine::UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

// A button bound to `operation`; its label is the child "Text".
engine::UiButton& Button(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
                         const std::string& label, Color color, const std::string& operation,
                         std::function<void()> onClick, float fontSize = 24) {
    GameObject& o = Rect(scene, name, parent, anchor, size);
    auto& image = o.Add<engine::UiImage>();
    image.sprite = Rounded(size, size.y * 0.3f, color, Color(255, 255, 255, 235));
    image.color = kWhite;
    image.preserveAspect = false;
    image.raycastTarget = true;
    auto& button = o.Add<engine::UiButton>();
    button.operation = operation;
    if (onClick) button.onClick.push_back(std::move(onClick));
    auto& t = Fill(scene, "Text", o).Add<engine::UiText>();
    t.text = label;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = kWhite;
    return button;
}

engine::UiText& ButtonLabel(engine::UiButton& button) {
    return *button.gameObject().Find("Text")->Get<engine::UiText>();
}

// A card behind a group of rows, spanning fractions of the screen's height.
void Card(Scene& scene, const std::string& name, GameObject& parent, float bottom, float top) {
    GameObject& o = scene.Create(name, &parent);
    auto& r = o.Add<engine::UiRect>();
    r.anchorMin = Vec2(0.05f, bottom);
    r.anchorMax = Vec2(0.95f, top);
    r.sizeDelta = Vec2(0, 0);
    auto& image = o.Add<engine::UiImage>();
    image.sprite = Rounded(Vec2(0.9f * 540, (top - bottom) * 960), 22, kCard, kCardEdge);
    image.color = kWhite;
    image.preserveAspect = false;
}

GameObject& Screen(Scene& scene) {
    GameObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition({0, 0, -10});
    cameraObject.Add<engine::Camera>().orthographicSize = 480;
    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    Fill(scene, "Background", canvas).Add<engine::UiImage>().color = kBackground;
    return canvas;
}

}  // namespace

void BuildSettingsScene(Scene& scene) {
    GameObject& canvas = Screen(scene);
    auto& menu = canvas.Add<SettingsMenu>();
    Ref<SettingsMenu> m(menu);
    Label(scene, "Title_txt", canvas, Vec2(0.5f, 0.945f), "SETTINGS", 44, kGold, true);

    // Timing.
    Card(scene, "TimingCard", canvas, 0.695f, 0.895f);
    Label(scene, "Offset_label", canvas, Vec2(0.5f, 0.865f), "AUDIO OFFSET", 20, kSoft, true);
    const std::pair<const char*, int> nudges[] = {
        {"OffsetDown10Btn", -10}, {"OffsetDownBtn", -1}, {"OffsetUpBtn", 1}, {"OffsetUp10Btn", 10}};
    const float nudgeX[] = {0.15f, 0.3f, 0.7f, 0.85f};
    for (int i = 0; i < 4; ++i) {
        const int ms = nudges[i].second;
        Button(scene, nudges[i].first, canvas, Vec2(nudgeX[i], 0.805f), Vec2(70, 54),
               (ms > 0 ? "+" : "") + std::to_string(ms), kPurple, "NudgeOffset:" + std::to_string(ms),
               [m, ms] { if (m) m->NudgeOffset(ms); }, 22);
    }
    menu.offsetTxt = Label(scene, "Offset_txt", canvas, Vec2(0.5f, 0.805f), "", 30, kWhite, true, 140);
    Button(scene, "CalibrateBtn", canvas, Vec2(0.5f, 0.735f), Vec2(300, 54), "CALIBRATE", kBlue, "OpenCalibration",
           [m] { if (m) m->OpenCalibration(); });

    // Volumes.
    Card(scene, "VolumeCard", canvas, 0.445f, 0.675f);
    Label(scene, "Volume_label", canvas, Vec2(0.5f, 0.645f), "VOLUME", 20, kSoft, true);
    struct VolumeRow {
        const char* name;
        const char* label;
        settings::Volume which;
        Ref<engine::UiText>* txt;
    };
    const VolumeRow rows[] = {{"Music", "MUSIC", settings::Volume::Music, &menu.musicTxt},
                              {"Voices", "VOICES", settings::Volume::Voices, &menu.voicesTxt},
                              {"Effects", "EFFECTS", settings::Volume::Effects, &menu.effectsTxt}};
    for (int i = 0; i < 3; ++i) {
        const float y = 0.595f - 0.05f * i;
        const VolumeRow& row = rows[i];
        const settings::Volume which = row.which;
        Label(scene, std::string(row.name) + "_label", canvas, Vec2(0.26f, y), row.label, 22, kWhite, true, 160);
        const int step = SettingsMenu::kVolumeStep;
        Button(scene, std::string(row.name) + "DownBtn", canvas, Vec2(0.55f, y), Vec2(56, 44), "-", kPurple,
               std::string("ChangeVolume:") + row.name + ":-" + std::to_string(step),
               [m, which, step] { if (m) m->ChangeVolume(which, -step); }, 26);
        *row.txt = Label(scene, std::string(row.name) + "_txt", canvas, Vec2(0.69f, y), "", 24, kWhite, true, 100);
        Button(scene, std::string(row.name) + "UpBtn", canvas, Vec2(0.83f, y), Vec2(56, 44), "+", kPurple,
               std::string("ChangeVolume:") + row.name + ":+" + std::to_string(step),
               [m, which, step] { if (m) m->ChangeVolume(which, step); }, 26);
    }

    // The hit-error meter.
    Card(scene, "MeterCard", canvas, 0.37f, 0.43f);
    Label(scene, "HitMeter_label", canvas, Vec2(0.34f, 0.40f), "HIT-ERROR METER", 22, kWhite, true, 260);
    auto& meter = Button(scene, "HitMeterBtn", canvas, Vec2(0.78f, 0.40f), Vec2(110, 44), "", kGreen,
                         "ToggleHitMeter", [m] { if (m) m->ToggleHitMeter(); }, 22);
    menu.hitMeterTxt = ButtonLabel(meter);

    // Keys.
    Card(scene, "KeysCard", canvas, 0.085f, 0.355f);
    Label(scene, "Keys_label", canvas, Vec2(0.5f, 0.327f), "KEYS", 20, kSoft, true);
    const char* lanes[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    for (int lane = 0; lane < 4; ++lane) {
        const float y = 0.283f - 0.047f * lane;
        Label(scene, std::string(lanes[lane]) + "_label", canvas, Vec2(0.22f, y), lanes[lane], 22, kLaneColors[lane],
              true, 140);
        for (int second = 0; second < 2; ++second) {
            const int slot = lane + 4 * second;
            auto& key = Button(scene, "Key" + std::to_string(slot) + "Btn", canvas, Vec2(second ? 0.8f : 0.54f, y),
                               Vec2(130, 42), "", kGrey, "ListenForKey:" + std::to_string(slot),
                               [m, slot] { if (m) m->ListenForKey(slot); }, 20);
            menu.keyTxt[slot] = ButtonLabel(key);
        }
    }
    menu.hintTxt = Label(scene, "Hint_txt", canvas, Vec2(0.5f, 0.104f), "", 15, kSoft);

    Button(scene, "BackBtn", canvas, Vec2(0.5f, 0.042f), Vec2(220, 50), "BACK", kGrey, "Back",
           [m] { if (m) m->Back(); });
}

void BuildCalibrationScene(Scene& scene) {
    GameObject& canvas = Screen(scene);
    auto& metronome = scene.Create("Metronome").Add<engine::AudioSource>();
    auto& clock = scene.Create("SongClock").Add<SongClock>();
    clock.music = metronome;
    auto& calibration = canvas.Add<Calibration>();
    calibration.metronome = metronome;
    calibration.clock = clock;
    Ref<Calibration> c(calibration);

    Label(scene, "Title_txt", canvas, Vec2(0.5f, 0.935f), "CALIBRATION", 42, kGold, true);
    Card(scene, "HowCard", canvas, 0.64f, 0.88f);
    Label(scene, "How1_txt", canvas, Vec2(0.5f, 0.845f), "LISTEN FOR THE CLICKS", 22, kWhite, true);
    Label(scene, "How2_txt", canvas, Vec2(0.5f, 0.805f), "4 TO COUNT IN, THEN TAP ON EACH OF 16", 17, kSoft);
    Label(scene, "How3_txt", canvas, Vec2(0.5f, 0.77f), "ANY KEY, OR THE PAD BELOW", 17, kSoft);
    calibration.statusTxt = Label(scene, "Status_txt", canvas, Vec2(0.5f, 0.69f), "", 26, kGold, true);

    auto& pad = Button(scene, "TapPadBtn", canvas, Vec2(0.5f, 0.47f), Vec2(280, 280), "TAP", kPurple, "Tap", nullptr, 48);
    pad.onPointerDown.push_back([c] { if (c) c->Tap(); });  // timed at the touch, not the lift

    calibration.resultTxt = Label(scene, "Result_txt", canvas, Vec2(0.5f, 0.27f), "", 24, kWhite, true);
    Button(scene, "StartBtn", canvas, Vec2(0.29f, 0.18f), Vec2(200, 60), "START", kBlue, "StartCalibration",
           [c] { if (c) c->StartCalibration(); });
    auto& accept = Button(scene, "AcceptBtn", canvas, Vec2(0.71f, 0.18f), Vec2(200, 60), "ACCEPT", kGreen, "Accept",
                          [c] { if (c) c->Accept(); });
    calibration.acceptBtn = accept.gameObject();
    Button(scene, "BackBtn", canvas, Vec2(0.5f, 0.07f), Vec2(220, 54), "BACK", kGrey, "Back",
           [c] { if (c) c->Back(); });
}

}  // namespace game
