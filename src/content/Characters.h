#pragma once
// The stage's characters: the opponents of each week, the player, the
// replacement player and the walking figure. Pictures are about 4 units tall
// with the origin at the feet.
#include <memory>
#include <string>

#include "content/Art.h"
#include "engine/Animation.h"

namespace content {

enum class Headgear { None, Cap, Headphones, CatEars, Hood, Helmet, Spikes, BoxHead };

struct Look {
    std::string name;
    art::Color skin, shirt, pants, shoes, hair, accent, outline;
    Headgear headgear = Headgear::None;
    bool shades = false;
};

enum class Pose { Idle, IdleBob, Left, Down, Up, Right, Scared, Walk1, Walk2 };

const Look& OpponentLook(int week);
const Look& PlayerLook();
const Look& BoxLook();
const Look& WalkerLook();

// One picture of a character in a pose; `sad` draws the missing face.
art::Shapes Figure(const Look& look, Pose pose, bool sad = false);
// Just the head, centred on the origin, about 1.6 units across (song pictures).
art::Shapes Head(const Look& look);

// Animation controllers: the opponent's ("IDLE", "LEFT", "DOWN", "UP", "RIGHT")
// and the player's ("BF IDLE", "BF NOTE LEFT" ... "BF NOTE RIGHT MISS", "BF SCARED").
std::shared_ptr<engine::AnimatorController> OpponentController(const Look& look);
std::shared_ptr<engine::AnimatorController> PlayerController(const Look& look);
std::shared_ptr<engine::AnimatorController> WalkerController(const Look& look);

}  // namespace content
