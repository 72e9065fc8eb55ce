/*
 * Passes the zone's value in capitals, with the object that entered, to the lane's receptor, or
 * writes it to the manager's cmp when no lane is set.
 */
#include "lanes/Compliment.h"

#include <cctype>

#include "gameplay/GameManager.h"
#include "lanes/ArrowTopFixed.h"

namespace game {

void Compliment::OnTriggerEnter(engine::Collider& other) {
    std::string upper = value;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ArrowTopFixed* receptor = lane.get()) {
        receptor->ZoneEntered(upper, other.gameObject());
        return;
    }
    if (GameManager* gm = GameManager::instance.get()) gm->cmp = upper;
}

}  // namespace game
