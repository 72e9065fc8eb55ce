#pragma once
// The gameplay interface around a song: the bar, the song-name label, the
// eight lane anchors, the gameplay panel and the win and lose panels.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class UiManager : public engine::Component {
public:
    engine::Ref<engine::UiSlider> slider;  // the bar, 0 to 1
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> winPanel, losePanel;
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> gamePlayPanel;
    engine::Ref<engine::UiText> coinsTxt_win, coinsTxt_lose;
    engine::Ref<engine::UiText> perfect_txt_lose, good_txt_lose, bad_txt_lose, miss_txt_lose;
    engine::Ref<engine::UiText> perfect_txt_Win, good_txt_Win, bad_txt_Win, miss_txt_Win;
    // Lane anchors: spawn row, then receptor row (interface objects, screen pixels).
    engine::Ref<engine::GameObject> arrowLeft_ui, arrowDown_ui, arrowTop_ui, arrowRight_ui;
    engine::Ref<engine::GameObject> arrowLeft_ui_t, arrowDown_ui_t, arrowTop_ui_t, arrowRight_ui_t;
    engine::Ref<engine::GameObject> nextButton;
    engine::Ref<engine::UiText> songName;

    void ShowPanel(engine::GameObject& obj);
    void HidePanel(engine::GameObject& obj);
    void ShowWinPanel();
    void ShowLosePanel();
    void ShowScoreDetailsWin();
    void ShowScoreDetailsLose();

    // Bound to the end panels' controls.
    void ReplayLevel();
    void NextLevel();
    void MainMenu();

    const std::string& GameState() const { return gameState; }

private:
    std::string gameState;
    bool isClaimedDone = false;
};

}  // namespace game
