#include "gameplay/Player2.h"

namespace game {

void Player2::SingLeft(float) { animC->Play("LEFT"); }
void Player2::SingDown(float) { animC->Play("DOWN"); }
void Player2::SingUp(float) { animC->Play("UP"); }
void Player2::SingRight(float) { animC->Play("RIGHT"); }

}  // namespace game
