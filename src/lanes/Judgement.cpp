// The game manager's side of judgement: the bar's steps, the rating of a hit
// by the current judgement text, and the popup copy.
#include <cctype>
#include <string>

#include "engine/Object.h"
#include "gameplay/GameManager.h"
#include "lanes/OutputCompliment.h"

namespace game {

// The bar falls on a hit and rises on a miss: 0.003 comes off here, and the lane controller takes
// off another 0.03 for the same press.
void GameManager::IncreaseScore() { score -= 0.003f; }

void GameManager::DecreaseScore() { score += 0.02f; }

void GameManager::ShowCompliment() {
    std::string t = cmp;
    // Zones give their text in capitals, so it is lowered before the search below.
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::shared_ptr<const engine::Sprite> picture;
    OutputCompliment* pictures = oc.get();
    if (t.find("perfect") != std::string::npos) {
        perfectShot += 1;
        if (pictures) picture = pictures->perfect;
    } else if (t.find("good") != std::string::npos) {
        goodShot += 1;
        if (pictures) picture = pictures->good;
    } else {
        // Text that names neither rating, an empty one included, counts as bad.
        badShot += 1;
        if (pictures) picture = pictures->bad;
    }
    if (complimentDisplay) complimentDisplay->sprite = picture;
    SpawnCompliment();
}

void GameManager::SpawnCompliment() {
    engine::GameObject* popup = outputObj.get();
    if (!popup) return;
    engine::GameObject& copy = engine::Instantiate(*popup, popup->Parent());
    copy.SetPosition(popup->Position());
    copy.SetLocalScale(popup->LocalScale());
    // Cleared before the copy is activated, so the copy is already marked apart from its template
    // when it wakes.
    if (auto* c = copy.Get<OutputCompliment>()) c->importal = false;
    copy.SetActive(true);
}

}  // namespace game
