#include "lanes/Compliment.h"

#include <cctype>

#include "gameplay/GameManager.h"

namespace game {

void Compliment::OnTriggerEnter(engine::Collider&) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    std::string upper = value;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    gm->cmp = upper;
}

}  // namespace game
