#pragma once
// The widgets of one row of the free-play list, so that building the list
// reaches them directly. It has no behaviour of its own.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class FreePlaySongContainer : public engine::Component {
public:
    engine::Ref<engine::GameObject> unlockBtn, playBnt, outofcoinsBtn, tryOneTimeBtn;
    engine::Ref<engine::UiText> unlockBtn_price, outofcoinsBtn_price;
    engine::Ref<engine::UiText> songName;
    engine::Ref<engine::GameObject> lockImg;
    engine::Ref<engine::UiImage> playerLogo;
    engine::Ref<engine::UiText> weekLabel;  // "WEEK 2" (ours)
    engine::Ref<engine::UiText> bestLabel;  // "BEST 97.50 %", empty before the song is played (ours)
    // A player's own song: the difficulty it plays at, between its arrows (ours).
    engine::Ref<engine::GameObject> diffLeftBtn, diffRightBtn;
    engine::Ref<engine::UiText> diffLabel;
    // A player's song of only audio while its charts are made: "CHARTING 40 %" (ours).
    engine::Ref<engine::UiText> progressLabel;
};

}  // namespace game
