// The game scene "Prototype_Protrait", top to bottom as it stands:
//
//   Main Camera            orthographic, 960 half-height, at (0, 0, -10)
//   WholeScene             the stage, moved and scaled by the focus control
//     Backgrounds          the background's attachment point
//     PlayerParent         the opponent's attachment point (with Player2)
//     BfParent             the player's attachment point (with the box player)
//     WalkerParent         the walking figure of the scripted events (Walker)
//     WalkerTarget         where it walks to
//   PlayerPos, OpponentPos the two framings of the stage
//   Lanes                  the lanes' world objects (made by BuildLanes)
//   ArrowsLastPos          the removal line (placed at start)
//   Canvas                 the interface, with the UiManager
//     GamePlayPanel        bar, song name, pause control, the eight lane
//                          anchors, lane buttons
//     PausePanel, WinPanel (with NextSongPanel), LosePanel,
//     CannotStartPanel     see GamePanels.h
//   InstMusic, Voices      the two tracks
//   SongReader, CameraCtrl, CustomEvents, Ads
//   GameManager            with the ArrowSpawner
#include "scenes/GameScene.h"

#include "data/Catalogue.h"
#include "data/SongReader.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "engine/UiParts.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/CameraCtrl.h"
#include "gameplay/CustomEvents.h"
#include "gameplay/GameManager.h"
#include "gameplay/Player2.h"
#include "gameplay/SongSummary.h"
#include "gameplay/UiManager.h"
#include "scenes/GamePanels.h"
#include "scenes/LaneScene.h"
#include "scenes/ConsentScene.h"
#include "engine/Scene.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// Lane rows, as fractions of the screen height from the bottom. With the
// camera's half-height fixed at 960 the view is 1920 world units tall on
// every screen, so rows kept this far apart are 1372 world units apart: the
// 1.96 s a note travels at 700 units per second.
constexpr float kViewHeight = 1920.0f;
constexpr float kRowDistance = 1372.0f;
constexpr float kReceptorRowHeight = 0.13f;
constexpr float kSpawnRowHeight = kReceptorRowHeight + kRowDistance / kViewHeight;
// Lanes left, down, up, right across the screen.
constexpr float kLaneX[4] = {0.2f, 0.4f, 0.6f, 0.8f};

// The combo's row, a little above the receptors.
constexpr float kComboHeight = kReceptorRowHeight + 0.085f;

// The two sides of the bar: the player's shirt, the opponent's red.
constexpr engine::Color kPlayerColor = engine::Color::Hex(0x1FB5A8);
constexpr engine::Color kOpponentColor = engine::Color::Hex(0xC8325A);

// Characters are drawn about 4 units tall with their feet at the origin.
constexpr float kCharacterScale = 100.0f;

GameObject& Marker(Scene& scene, const char* name, GameObject* parent, Vec3 position, Vec3 scale = Vec3::One()) {
    GameObject& o = scene.Create(name, parent);
    o.SetPosition(position);
    o.SetLocalScale(scale);
    return o;
}

// An inactive copy of a shipped piece, or an empty stand-in when it is missing.
GameObject& Piece(Scene& scene, const std::string& path, const char* name, GameObject& parent) {
    if (auto piece = engine::Resources::Load<engine::Prefab>(path)) {
        GameObject& copy = engine::Instantiate(piece->Root(), &parent);
        copy.SetName(name);
        copy.SetActive(false);
        return copy;
    }
    GameObject& stand_in = scene.Create(name, &parent);
    stand_in.SetActive(false);
    return stand_in;
}

}  // namespace

void BuildGameScene(Scene& scene, const data::Settings& settings) {
    // Camera.
    GameObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition(Vec3(0, 0, -10));
    cameraObject.Add<engine::Camera>().orthographicSize = kViewHeight / 2;

    // Stage: framings first, the stage starts framed on the opponent.
    GameObject& playerPos = Marker(scene, "PlayerPos", nullptr, Vec3(-50, 30, 0), Vec3(1.1f, 1.1f, 1));
    GameObject& opponentPos = Marker(scene, "OpponentPos", nullptr, Vec3(50, 30, 0), Vec3(1.1f, 1.1f, 1));
    GameObject& wholeScene = Marker(scene, "WholeScene", nullptr, opponentPos.Position(), opponentPos.LocalScale());
    GameObject& backgrounds = scene.Create("Backgrounds", &wholeScene);
    backgrounds.SetLocalPosition(Vec3(0, 0, 50));
    GameObject& playerParent = scene.Create("PlayerParent", &wholeScene);  // the opponent
    playerParent.SetLocalPosition(Vec3(-240, -180, 0));
    playerParent.SetLocalScale(Vec3(kCharacterScale, kCharacterScale, 1));
    GameObject& bfParent = scene.Create("BfParent", &wholeScene);
    bfParent.SetLocalPosition(Vec3(240, -180, 0));
    bfParent.SetLocalScale(Vec3(kCharacterScale, kCharacterScale, 1));
    GameObject& boxPlayer = Piece(scene, "Bf/PlayerBox", "PlayerBox", bfParent);
    GameObject& walkerParent = scene.Create("WalkerParent", &wholeScene);
    walkerParent.SetLocalPosition(Vec3(-760, -180, 0));
    walkerParent.SetLocalScale(Vec3(kCharacterScale, kCharacterScale, 1));
    GameObject& walker = Piece(scene, "Stage/Walker", "Walker", walkerParent);
    GameObject& walkerTarget = scene.Create("WalkerTarget", &wholeScene);
    walkerTarget.SetLocalPosition(Vec3(-20, -180, 0));

    auto& cameraCtrl = scene.Create("CameraCtrl").Add<CameraCtrl>();
    cameraCtrl.playerPos = playerPos;
    cameraCtrl.opponentPos = opponentPos;
    cameraCtrl.wholeScene = wholeScene;
    cameraCtrl.focusedOnPlayer = false;
    auto& player2 = playerParent.Add<Player2>();

    // Lanes' world and the removal line.
    GameObject& lanesWorld = scene.Create("Lanes");
    GameObject& arrowsLastPos = scene.Create("ArrowsLastPos");

    // Interface.
    GameObject& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& ui = canvas.Add<UiManager>();
    GameObject& gamePlayPanel = engine::ui::Fill(canvas, "GamePlayPanel");
    ui.gamePlayPanel = gamePlayPanel;
    // The bar spans the top beside the pause control, on any screen width.
    GameObject& bar = scene.Create("Bar_Elt", &gamePlayPanel);
    auto& barRect = bar.Add<engine::UiRect>();
    barRect.anchorMin = Vec2(0.19f, 0.955f);
    barRect.anchorMax = Vec2(0.95f, 0.955f);
    barRect.sizeDelta = Vec2(0, 22);
    ui.slider = bar.Add<engine::UiSlider>();
    ui.slider->SetValue(0.5f);
    // The bar fills from the left with the opponent's lead (the opponent
    // stands on the left) and leaves the player's share on the right, each
    // in its side's colour: the longer colour is the one winning.
    ui.slider->fillColor = kOpponentColor;
    ui.slider->backgroundColor = kPlayerColor;
    // The points run up in the corner under the bar, on a dark strip that
    // keeps them readable over any stage.
    GameObject& pointsBox = scene.Create("PointsBox", &gamePlayPanel);
    auto& pointsBoxRect = pointsBox.Add<engine::UiRect>();
    pointsBoxRect.anchorMin = pointsBoxRect.anchorMax = Vec2(0.95f, 0.872f);
    pointsBoxRect.pivot = Vec2(1, 0.5f);
    pointsBoxRect.sizeDelta = Vec2(150, 36);
    pointsBox.Add<engine::UiImage>().color = Color(20, 16, 34, 150);
    GameObject& points = scene.Create("Points_txt", &pointsBox);
    auto& pointsRect = points.Add<engine::UiRect>();
    pointsRect.anchorMin = Vec2(0, 0);
    pointsRect.anchorMax = Vec2(1, 1);
    pointsRect.sizeDelta = Vec2(-16, 0);
    auto& pointsText = points.Add<engine::UiText>();
    pointsText.text = "0";
    pointsText.fontSize = 26;
    pointsText.bold = true;
    pointsText.color = Color::Hex(0xFFD23C);
    pointsText.align = platform::TextAlign::Right;
    ui.pointsTxt = pointsText;
    // The combo just above the receptor row (shown from 10 hits on).
    GameObject& combo = scene.Create("Combo_txt", &gamePlayPanel);
    auto& comboRect = combo.Add<engine::UiRect>();
    comboRect.anchorMin = comboRect.anchorMax = Vec2(0.5f, kComboHeight);
    comboRect.sizeDelta = Vec2(360, 54);
    auto& comboText = combo.Add<engine::UiText>();
    comboText.fontSize = 36;
    comboText.bold = true;
    comboText.color = Color(255, 255, 255, 225);
    combo.SetActive(false);
    ui.comboTxt = comboText;
    // The song's name under the bar, kept inside the screen on any width.
    GameObject& songNameLabel = scene.Create("SongName_txt", &gamePlayPanel);
    auto& songNameRect = songNameLabel.Add<engine::UiRect>();
    // From the pause button nearly to the edge: the longest name fits on a
    // tall phone's narrower canvas too.
    songNameRect.anchorMin = Vec2(0.17f, 0.915f);
    songNameRect.anchorMax = Vec2(0.97f, 0.915f);
    songNameRect.sizeDelta = Vec2(0, 34);
    auto& songNameText = songNameLabel.Add<engine::UiText>();
    songNameText.text = "GET READY";
    songNameText.fontSize = 20;
    songNameText.bold = true;
    ui.songName = songNameText;
    const char* spawnNames[4] = {"arrowLeft_ui", "arrowDown_ui", "arrowTop_ui", "arrowRight_ui"};
    const char* receptorNames[4] = {"arrowLeft_ui_t", "arrowDown_ui_t", "arrowTop_ui_t", "arrowRight_ui_t"};
    Ref<GameObject>* spawnAnchors[4] = {&ui.arrowLeft_ui, &ui.arrowDown_ui, &ui.arrowTop_ui, &ui.arrowRight_ui};
    Ref<GameObject>* receptorAnchors[4] = {&ui.arrowLeft_ui_t, &ui.arrowDown_ui_t, &ui.arrowTop_ui_t,
                                           &ui.arrowRight_ui_t};
    for (int lane = 0; lane < 4; ++lane) {
        *spawnAnchors[lane] = engine::ui::Rect(gamePlayPanel, spawnNames[lane], Vec2(kLaneX[lane], kSpawnRowHeight),
                                               Vec2(90, 90));
        *receptorAnchors[lane] = engine::ui::Rect(gamePlayPanel, receptorNames[lane],
                                                  Vec2(kLaneX[lane], kReceptorRowHeight), Vec2(90, 90));
    }

    // Pause, win, lose, next-song, rate-us and cannot-start panels.
    BuildGamePanels(scene, canvas, gamePlayPanel, ui);
    ui.storeListing = data::StoreListingAddress(settings);

    // Audio.
    auto& instMusic = scene.Create("InstMusic").Add<engine::AudioSource>();
    auto& voices = scene.Create("Voices").Add<engine::AudioSource>();

    // The chart loader; its scene chart is the first song of week 0.
    auto& songReader = scene.Create("SongReader").Add<SongReader>();
    if (auto week0 = engine::Resources::Load<data::Week>("Weeks/Week0"); week0 && !week0->normal.empty())
        songReader.jsonFile = week0->normal.front();

    // Scripted events (the song "odd-friend"): scared pose, walk-on, swap.
    auto& customEvents = scene.Create("CustomEvents").Add<CustomEvents>();
    customEvents.durList = {20000, 30000, 45000};
    customEvents.blueWalkObj = walker;
    customEvents.blueTargetPos = walkerTarget;
    customEvents.boxPlayer = boxPlayer;

    BuildRewardManagers(scene, settings, false);

    // The game manager and the scheduler on one object.
    GameObject& managerObject = scene.Create("GameManager");
    auto& gm = managerObject.Add<GameManager>();
    auto& spawner = managerObject.Add<ArrowSpawner>();
    gm.customEvents = customEvents;
    gm.cameraCtrl = cameraCtrl;
    gm.uiManager = ui;
    gm.arrowsLastPos = arrowsLastPos;
    gm.player2 = player2;
    gm.songReader = songReader;
    gm.instMusic = instMusic;
    gm.voices = voices;
    gm.freeplaySongsData = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    gm.backgroundsParent = backgrounds;
    gm.bfParent = bfParent;
    gm.playerParent = playerParent;

    // Lanes: the two rows of lane sprites, receptors, zones, popup, buttons.
    WireLanes(BuildLanes(scene, lanesWorld, gamePlayPanel, canvas), gm, spawner);

    // The song's summary lines on the end panels' cards.
    if (SongSummary* summary = gm.songSummary.get()) {
        auto line = [](GameObject* panel, const char* name) -> engine::UiText* {
            GameObject* card = panel ? panel->Find("Card") : nullptr;
            GameObject* o = card ? card->Find(name) : nullptr;
            return o ? o->Get<engine::UiText>() : nullptr;
        };
        summary->statsTxt_win = line(ui.winPanel.get(), "Stats_txt");
        summary->bestTxt_win = line(ui.winPanel.get(), "Best_txt");
        summary->statsTxt_lose = line(ui.losePanel.get(), "Stats_txt");
        summary->bestTxt_lose = line(ui.losePanel.get(), "Best_txt");
        summary->gradeTxt_win = line(ui.winPanel.get(), "Grade_txt");
        summary->timingTxt_win = line(ui.winPanel.get(), "Timing_txt");
        summary->gradeTxt_lose = line(ui.losePanel.get(), "Grade_txt");
        summary->timingTxt_lose = line(ui.losePanel.get(), "Timing_txt");
    }
}

}  // namespace game
