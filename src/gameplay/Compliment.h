#pragma once
// A judgement zone: whatever enters it sets its lane's judgement text to the
// zone's value, in capitals (a zone that belongs to no lane sets the game's
// shared text instead).
#include <string>

#include "engine/Component.h"
#include "engine/Physics.h"

namespace game {

class ArrowTopFixed;

class Compliment : public engine::Component {
public:
    std::string value;  // "perfect", "good" or "bad"
    engine::Ref<ArrowTopFixed> lane;  // the receptor whose zones these are

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
