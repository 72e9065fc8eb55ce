#pragma once
// The note scheduler: turns the loaded chart into timed notes and opponent
// cues, and lays the two rows of lane sprites out on their interface anchors.
#include <functional>
#include <limits>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace game {

class SongClock;

class ArrowSpawner : public engine::Component {
public:
    // Spawn row (notes are copied from these) and receptor row, per lane.
    engine::Ref<engine::GameObject> arrowLeft, arrowDown, arrowTop, arrowRight;
    engine::Ref<engine::GameObject> arrowLeft_t, arrowDown_t, arrowTop_t, arrowRight_t;
    engine::Ref<engine::GameObject> arrowsParent;
    engine::Camera* cam = nullptr;
    int diff = 0;
    float dur = 1.96f;
    float dur2 = 0;
    // How fast notes fall (world units per second of real time): 700 at 1x
    // scroll speed. The rows stay 1372 units apart, so the notes' lead `dur`
    // is 1.96 s at 1x, 3.92 s at 0.5x, 0.65 s at 3x.
    float noteSpeed = 700;

    // Real time (s) at which the song started (SpawnArrows2), -1 before.
    double songStartRealTime = -1;

    // Told of every note made by the chart: its lane, its hold length (ms)
    // and the real time at which it reaches its receptor (later by the
    // length of any pause in between). For tools and tests.
    static std::function<void(int lane, float holdMs, double arrivalRealTime)> onNoteSpawned;
    // The same note by the song's own clock too (lanes::SongTimeNow): the
    // song time at which it reaches its receptor, which no pause moves. For
    // the autoplay bot.
    static std::function<void(int lane, float holdMs, double arrivalSongTime, double arrivalRealTime)> onNoteDue;

    void Start() override;

    // Layout.
    void SetupSpritePositionBasedOnUi_bottom();
    void SetupSpritePositionBasedOnUi_Top();

    // Scheduling.
    void SpawnArrows2();
    void SpawnArrowLeft(float dur);
    void SpawnArrowDown(float dur);
    void SpawnArrowUp(float dur);
    void SpawnArrowRight(float dur);
    // Random demonstration notes on every lane: a named operation no
    // shipped scene calls; kept with the game's other named operations.
    void SpawnArrows_();

private:
    // How far (s) the note being made has already fallen: a note that fell
    // due between two frames starts where it would be by now.
    double spawnLead_ = 0;
    // The note time that position stands for (NaN: the notes keep real time).
    double spawnNoteClock_ = std::numeric_limits<double>::quiet_NaN();

    void GetNewScale(engine::GameObject& trs_sprite, engine::GameObject& trs_ui);
    void SpawnArrow(engine::GameObject* sprite, engine::GameObject* receptor, int lane, float dur);
    engine::Routine waitThenSpawnAnArrow(float afterDuration, float arrowId, float holdDuration);
    // Without a notes' clock: waits the chart time less the lead in game time.
    engine::Routine waitThenSpawnByGameTime(float afterDuration, float arrowId, float holdDuration);
    // The note of a wait that is over: made, unless the easy draw drops it.
    void SpawnDue(SongClock& clock, double due, float arrowId, float holdDuration);
    void SpawnDueByGameTime(double begin, float late, float arrowId, float holdDuration);
    // By lane: 0 left ... 3 right (exact equality); the lane made, or -1.
    int SpawnOnLane(float arrowId, float holdDuration);
    engine::Routine waitThenPlaySingerAnimation(float afterDuration, float arrowId, float holdDuration);
    engine::Routine spawnDemoArrows(int lane);
};

}  // namespace game
