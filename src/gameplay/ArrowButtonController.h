#pragma once
// The player's lanes: the on-screen lane buttons and the arrow keys. A press
// is a hit while the lane's receptor window is open and a miss otherwise;
// while the song's clock stands still (paused) a press does nothing at all.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Input.h"

namespace game {

class ArrowTopFixed;
class HitErrorMeter;

class ArrowButtonController : public engine::Component {
public:
    engine::Ref<engine::Animator> bfAnimC;  // the player character's poses
    engine::Ref<HitErrorMeter> hitMeter;    // marks each hit early or late

    // Presses and releases by lane, as named operations a scene may bind to
    // a lane's button. No shipped scene binds them (the lane buttons go
    // through PointerDownOnLane and PointerUpOnLane, the keys through
    // Update); they are kept, with the game's other named operations.
    // Presses (lane button down, or the lane's key going down).
    void ArrowButtonClicked_left();
    void ArrowButtonClicked_down();
    void ArrowButtonClicked_up();
    void ArrowButtonClicked_right();
    // Releases.
    void PointerUp_Left();
    void PointerUp_Down();
    void PointerUp_Up();
    void PointerUp_Right();

    // The lane buttons' bindings. A touch is taken in this frame's update,
    // after the physics of the frame, exactly where a key press is taken,
    // so touches and keys are judged against the same moment.
    // A touch made `secondsBefore` real seconds before the end of this frame
    // is judged at its own moment, as a key is.
    void PointerDownOnLane(int lane, double secondsBefore = 0);
    void PointerUpOnLane(int lane);

    void Start() override;
    void Update() override;
    // The lanes' keys from the player's bindings (read as the song's scene
    // starts): two a lane, the arrow keys and D F J K unless rebound.
    void ReadBindings();

    // Told of every judged press: lane 0-3, hit, and "perfect", "good",
    // "bad" for a hit ("" for a miss). For tools (the simulator, the bot).
    static std::function<void(int lane, bool hit, const std::string& judgement)> onJudged;

private:
    struct LaneEvent {
        int lane;
        bool down;
        double secondsBefore = 0;
    };
    std::vector<LaneEvent> pendingTouches;
    // Lanes let go while the song's clock stood still.
    std::array<bool, 4> releasedWhileStopped_{};
    std::array<std::array<engine::Key, 2>, 4> laneKeys_{{{engine::Key::Left, engine::Key::D},
                                                         {engine::Key::Down, engine::Key::F},
                                                         {engine::Key::Up, engine::Key::J},
                                                         {engine::Key::Right, engine::Key::K}}};

    // A press made `secondsBefore` real seconds before this moment of the
    // frame (read late) is judged at the moment it was made.
    void Press(int lane, double secondsBefore = 0);
    void Release(int lane);
    void PressAndHold(int lane, double secondsBefore = 0);  // the press, then the receptor's hold check
    void IncreaseScore();
    engine::Routine keepPoseWhileHeld(int lane, engine::Ref<engine::GameObject> held);
};

// The receptor of a lane (0 left, 1 down, 2 up, 3 right) from the game manager.
ArrowTopFixed* LaneReceptor(int lane);

}  // namespace game
