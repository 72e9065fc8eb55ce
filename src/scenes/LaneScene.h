#pragma once
// The lanes' part of the game scene: the two rows of lane sprites, the
// receptors with their trigger volumes, the judgement zones, the notes'
// parent, the judgement popup template and the on-screen lane buttons.
// The game scene's builder calls BuildLanes and hands what it returns to the
// game manager and the scheduler with WireLanes.
#include <array>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/SceneManager.h"

namespace game {

class ArrowButtonController;
class ArrowSpawner;
class ArrowTopFixed;
class GameManager;
class OutputCompliment;
class SongClock;
class HitErrorMeter;
class SongSummary;

// Lanes are numbered 0 left, 1 down, 2 up, 3 right.
struct LaneSet {
    std::array<engine::Ref<engine::GameObject>, 4> spawnRow;
    std::array<engine::Ref<engine::GameObject>, 4> receptorRow;
    std::array<engine::Ref<ArrowTopFixed>, 4> receptors;
    engine::Ref<engine::GameObject> arrowsParent;
    engine::Ref<engine::GameObject> popupTemplate;
    engine::Ref<OutputCompliment> popup;
    engine::Ref<engine::SpriteRenderer> popupDisplay;
    engine::Ref<ArrowButtonController> buttons;
    engine::Ref<SongClock> songClock;
    engine::Ref<HitErrorMeter> hitMeter;
    engine::Ref<SongSummary> songSummary;
    float noteSpeed = 700;  // world units per second: the scroll speed's
};

// world: the parent of the lanes' world objects (unscaled, at the origin).
// canvas: the gameplay interface, under which the lane buttons are made.
// buttonsHost: the object that gets the ArrowButtonController (the UiManager's).
LaneSet BuildLanes(engine::Scene& scene, engine::GameObject& world, engine::GameObject& canvas,
                   engine::GameObject& buttonsHost);

// The game manager gets the receptors, the popup and the notes' clock (set
// to follow the game manager's instrumental), the scheduler the two rows and
// the notes' parent.
void WireLanes(const LaneSet& lanes, GameManager& gm, ArrowSpawner& spawner);

}  // namespace game
