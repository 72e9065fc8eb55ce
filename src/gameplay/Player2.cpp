#include "gameplay/Player2.h"

namespace game {

// An opponent without an animation controller (a stage piece that could not
// be made) sings nothing.
void Player2::SingLeft(float) { if (animC) animC->Play("LEFT"); }
void Player2::SingDown(float) { if (animC) animC->Play("DOWN"); }
void Player2::SingUp(float) { if (animC) animC->Play("UP"); }
void Player2::SingRight(float) { if (animC) animC->Play("RIGHT"); }

}  // namespace game
