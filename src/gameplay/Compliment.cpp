/*
 * Each entry passes a capitalised copy of value to one destination, leaving the field itself
 * unchanged.
 */
#include "gameplay/Compliment.h"

#include <cctype>

#include "gameplay/ArrowTopFixed.h"
#include "gameplay/GameManager.h"

namespace game {

void Compliment::OnTriggerEnter(engine::Collider& other) {
    std::string upper = value;
    // The cast keeps negative char values, undefined for toupper, out of the call.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ArrowTopFixed* receptor = lane.get()) {
        receptor->ZoneEntered(upper, other.gameObject());
        return;
    }
    if (GameManager* gm = GameManager::instance.get()) gm->cmp = upper;
}

}  // namespace game
