// The settings scene "Settings", top to bottom:
//
//   Main Camera
//   Canvas                 with the SettingsMenu
//     Background
//     Title_txt            SETTINGS
//     AUDIO OFFSET         OffsetDown10Btn OffsetDownBtn Offset_txt OffsetUpBtn OffsetUp10Btn, CalibrateBtn
//     VOLUME               Music / Voices / Effects: <Name>DownBtn <Name>_txt <Name>UpBtn
//     HIT-ERROR METER      HitMeterBtn (ON / OFF)
//     SCROLL SPEED         ScrollSpeedDownBtn ScrollSpeed_txt ScrollSpeedUpBtn
//     KEYS                 per lane: Key<slot>Btn for its first and second key;
//                          RETRY: Key8Btn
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

#include "content/MenuContent.h"
#include "data/PlayerSettings.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"
#include "gameplay/SongClock.h"
#include "menus/MenuNavigator.h"
#include "scenes/MenuWidgets.h"
#include "settings/Calibration.h"
#include "settings/SettingsMenu.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

using namespace look::panel;

// The settings' lines span most of the screen.
engine::UiText& Label(GameObject& parent, const std::string& name, Vec2 anchor, const std::string& text,
                      float fontSize, Color color = kWhite, bool bold = false, float width = 440) {
    return Text(parent, name, anchor, text, fontSize, color, bold, width);
}

// The settings' buttons stand flat, with smaller labels than the panels'.
engine::UiButton& FlatButton(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                             const std::string& label, Color color, const std::string& operation,
                             std::function<void()> onClick, float fontSize = 24) {
    return Button(parent, name, anchor, size, label, color, operation, std::move(onClick),
                  ButtonLook{fontSize, 0, false});
}

// Rows are laid out from the screen's centre in reference pixels: on a tall
// phone the canvas is narrower than 540 (about 440 at 1080x2340), and places
// taken as fractions of the width would run into each other there.
template <class Part>
Part& FromCentre(Part& part, float dx) {
    part.gameObject().template Get<engine::UiRect>()->anchoredPosition.x = dx;
    return part;
}

engine::UiText& ButtonLabel(engine::UiButton& button) {
    return *button.gameObject().Find("Text")->Get<engine::UiText>();
}

// A card behind a group of rows, spanning fractions of the screen's height.
void Card(GameObject& parent, const std::string& name, float bottom, float top) {
    GameObject& o = engine::ui::Span(parent, name, Vec2(0.04f, bottom), Vec2(0.96f, top));
    auto& image = engine::ui::Image(o, engine::ui::EdgedBox(Vec2(0.92f * 540, (top - bottom) * 960), 22, kCard,
                                                            kCardEdge, 0, 22));
    image.preserveAspect = false;
}

GameObject& Screen(Scene& scene) {
    GameObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition({0, 0, -10});
    cameraObject.Add<engine::Camera>().orthographicSize = 480;
    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    engine::ui::Fill(canvas, "Background").Add<engine::UiImage>().color = kBackground;
    return canvas;
}

}  // namespace

void BuildSettingsScene(Scene& scene) {
    GameObject& canvas = Screen(scene);
    auto& menu = canvas.Add<SettingsMenu>();
    Ref<SettingsMenu> m(menu);
    Label(canvas, "Title_txt", Vec2(0.5f, 0.952f), "SETTINGS", 44, kGold, true);

    // Timing.
    Card(canvas, "TimingCard", 0.735f, 0.91f);
    Label(canvas, "Offset_label", Vec2(0.5f, 0.885f), "AUDIO OFFSET", 20, kSoft, true);
    const std::pair<const char*, int> nudges[] = {
        {"OffsetDown10Btn", -10}, {"OffsetDownBtn", -1}, {"OffsetUpBtn", 1}, {"OffsetUp10Btn", 10}};
    const float nudgeX[] = {-158, -88, 88, 158};
    for (int i = 0; i < 4; ++i) {
        const int ms = nudges[i].second;
        FromCentre(FlatButton(canvas, nudges[i].first, Vec2(0.5f, 0.835f), Vec2(60, 54),
                              (ms > 0 ? "+" : "") + std::to_string(ms), kPurple, "NudgeOffset:" + std::to_string(ms),
                              [m, ms] { if (m) m->NudgeOffset(ms); }, 22),
                   nudgeX[i]);
    }
    // Room for the widest offset ("-500 ms") between the nudges.
    menu.offsetTxt = Label(canvas, "Offset_txt", Vec2(0.5f, 0.835f), "", 24, kWhite, true, 114);
    FlatButton(canvas, "CalibrateBtn", Vec2(0.5f, 0.77f), Vec2(300, 54), "CALIBRATE", kBlue, "OpenCalibration",
           [m] { if (m) m->OpenCalibration(); });

    // Volumes.
    Card(canvas, "VolumeCard", 0.515f, 0.72f);
    Label(canvas, "Volume_label", Vec2(0.5f, 0.695f), "VOLUME", 20, kSoft, true);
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
        const float y = 0.653f - 0.047f * i;
        const VolumeRow& row = rows[i];
        const settings::Volume which = row.which;
        FromCentre(Label(canvas, std::string(row.name) + "_label", Vec2(0.5f, y), row.label, 22, kWhite, true, 150),
                   -115);
        const int step = SettingsMenu::kVolumeStep;
        FromCentre(FlatButton(canvas, std::string(row.name) + "DownBtn", Vec2(0.5f, y), Vec2(52, 44), "-", kPurple,
                              std::string("ChangeVolume:") + row.name + ":-" + std::to_string(step),
                              [m, which, step] { if (m) m->ChangeVolume(which, -step); }, 26),
                   5);
        *row.txt = FromCentre(Label(canvas, std::string(row.name) + "_txt", Vec2(0.5f, y), "", 24, kWhite, true, 90), 83);
        FromCentre(FlatButton(canvas, std::string(row.name) + "UpBtn", Vec2(0.5f, y), Vec2(52, 44), "+", kPurple,
                              std::string("ChangeVolume:") + row.name + ":+" + std::to_string(step),
                              [m, which, step] { if (m) m->ChangeVolume(which, step); }, 26),
                   160);
    }

    // The hit-error meter and the scroll speed.
    Card(canvas, "MeterCard", 0.385f, 0.50f);
    FromCentre(Label(canvas, "HitMeter_label", Vec2(0.5f, 0.468f), "HIT-ERROR METER", 22, kWhite, true, 250), -65);
    const Vec2 meterSize(100, 44);
    auto& meter = FromCentre(FlatButton(canvas, "HitMeterBtn", Vec2(0.5f, 0.468f), meterSize, "", kGreen,
                                        "ToggleHitMeter", [m] { if (m) m->ToggleHitMeter(); }, 22),
                             135);
    // The toggle says its state in colour as in word: ON green, OFF grey.
    auto face = [meterSize](Color color) {
        return engine::ui::EdgedBox(meterSize, meterSize.y * 0.3f, color, Color(255, 255, 255, 235), 0,
                                    meterSize.y * 0.3f);
    };
    menu.hitMeterLook = [image = Ref<engine::UiImage>(meter.gameObject().Get<engine::UiImage>()), on = face(kGreen),
                         off = face(kGrey)](bool shown) {
        if (image) image->sprite = shown ? on : off;
    };
    menu.hitMeterTxt = ButtonLabel(meter);
    const float speedY = 0.414f;
    FromCentre(Label(canvas, "ScrollSpeed_label", Vec2(0.5f, speedY), "SCROLL SPEED", 22, kWhite, true, 180), -110);
    FromCentre(FlatButton(canvas, "ScrollSpeedDownBtn", Vec2(0.5f, speedY), Vec2(52, 44), "-", kPurple,
                          "ChangeScrollSpeed:-1", [m] { if (m) m->ChangeScrollSpeed(-1); }, 26),
               35);
    menu.scrollSpeedTxt =
        FromCentre(Label(canvas, "ScrollSpeed_txt", Vec2(0.5f, speedY), "", 24, kWhite, true, 76), 100);
    FromCentre(FlatButton(canvas, "ScrollSpeedUpBtn", Vec2(0.5f, speedY), Vec2(52, 44), "+", kPurple,
                          "ChangeScrollSpeed:+1", [m] { if (m) m->ChangeScrollSpeed(1); }, 26),
               165);

    // Keys.
    Card(canvas, "KeysCard", 0.07f, 0.37f);
    Label(canvas, "Keys_label", Vec2(0.5f, 0.345f), "KEYS", 20, kSoft, true);
    const char* lanes[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    for (int lane = 0; lane < 4; ++lane) {
        const float y = 0.305f - 0.046f * lane;
        FromCentre(Label(canvas, std::string(lanes[lane]) + "_label", Vec2(0.5f, y), lanes[lane], 22,
                         content::kLaneColors[static_cast<std::size_t>(lane)], true, 120),
                   -130);
        for (int second = 0; second < 2; ++second) {
            const int slot = lane + 4 * second;
            auto& key = FromCentre(FlatButton(canvas, "Key" + std::to_string(slot) + "Btn", Vec2(0.5f, y),
                                              Vec2(120, 42), "", kGrey, "ListenForKey:" + std::to_string(slot),
                                              [m, slot] { if (m) m->ListenForKey(slot); }, 20),
                                   second ? 130.0f : 0.0f);
            menu.keyTxt[slot] = ButtonLabel(key);
        }
    }
    // The quick retry's key, under the lanes'.
    const float retryY = 0.305f - 0.046f * 4;
    FromCentre(Label(canvas, "RETRY_label", Vec2(0.5f, retryY), "RETRY", 22, kGold, true, 120), -130);
    const int retrySlot = settings::kRetrySlot;
    auto& retryKey = FlatButton(canvas, "Key" + std::to_string(retrySlot) + "Btn", Vec2(0.5f, retryY), Vec2(120, 42),
                                "", kGrey, "ListenForKey:" + std::to_string(retrySlot),
                                [m, retrySlot] { if (m) m->ListenForKey(retrySlot); }, 20);
    FromCentre(retryKey, 0.0f);
    menu.keyTxt[retrySlot] = ButtonLabel(retryKey);
    menu.hintTxt = Label(canvas, "Hint_txt", Vec2(0.5f, 0.083f), "", 15, kSoft);

    FlatButton(canvas, "BackBtn", Vec2(0.5f, 0.035f), Vec2(220, 50), "BACK", kGrey, "Back",
           [m] { if (m) m->Back(); });

    // The keyboard, but not while a key is being bound (that key is the binding's).
    auto& nav = canvas.Add<MenuNavigator>();
    nav.onBack = [m] { if (m) m->Back(); };
    nav.keysTaken = [m] { return m && m->TakesKeys(); };
    look::FocusFrame(scene, canvas, nav);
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

    Label(canvas, "Title_txt", Vec2(0.5f, 0.935f), "CALIBRATION", 42, kGold, true);
    Card(canvas, "HowCard", 0.64f, 0.88f);
    Label(canvas, "How1_txt", Vec2(0.5f, 0.845f), "LISTEN FOR THE CLICKS", 22, kWhite, true);
    Label(canvas, "How2_txt", Vec2(0.5f, 0.805f), "4 TO COUNT IN, THEN TAP ON EACH OF 16", 17, kSoft);
    Label(canvas, "How3_txt", Vec2(0.5f, 0.77f), "ANY KEY, OR THE PAD BELOW", 17, kSoft);
    calibration.statusTxt = Label(canvas, "Status_txt", Vec2(0.5f, 0.69f), "", 26, kGold, true);

    auto& pad = FlatButton(canvas, "TapPadBtn", Vec2(0.5f, 0.47f), Vec2(280, 280), "TAP", kPurple, "Tap", nullptr, 48);
    pad.onPointerDown.push_back([c] { if (c) c->Tap(); });  // timed at the touch, not the lift

    calibration.resultTxt = Label(canvas, "Result_txt", Vec2(0.5f, 0.27f), "", 24, kWhite, true);
    auto& start = FromCentre(FlatButton(canvas, "StartBtn", Vec2(0.5f, 0.18f), Vec2(190, 60), "START", kBlue, "StartCalibration",
                          [c] { if (c) c->StartCalibration(); }),
               -105);
    auto& accept = FromCentre(FlatButton(canvas, "AcceptBtn", Vec2(0.5f, 0.18f), Vec2(190, 60), "ACCEPT", kGreen,
                                         "Accept", [c] { if (c) c->Accept(); }),
                              105);
    calibration.acceptBtn = accept.gameObject();
    FlatButton(canvas, "BackBtn", Vec2(0.5f, 0.07f), Vec2(220, 54), "BACK", kGrey, "Back",
           [c] { if (c) c->Back(); });

    // The keyboard while no run is on (then every key is a tap, escape stops).
    auto& nav = canvas.Add<MenuNavigator>();
    nav.firstFocus = start.gameObject();
    nav.onBack = [c] { if (c) c->Back(); };
    nav.keysTaken = [c] { return c && c->Running(); };
    look::FocusFrame(scene, canvas, nav);
}

}  // namespace game
