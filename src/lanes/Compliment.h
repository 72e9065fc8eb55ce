#pragma once
// A judgement zone: whatever enters it sets the game's current judgement
// text to the zone's value, in capitals.
#include <string>

#include "engine/Object.h"
#include "engine/Physics.h"

namespace game {

class Compliment : public engine::Component {
public:
    std::string value;  // "perfect", "good" or "bad"

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
