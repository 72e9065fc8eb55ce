/*
 * Swaps the gameplay panel for the win or lose panel, fills in its hit counts, and passes the end
 * panels' buttons on to GameManager. The counts are read once, as the panel is shown, so they must
 * be final by then, and GameManager::instance must be live.
 */
#include "screens/UiManager.h"

#include "gameplay/GameManager.h"

namespace game {

void UiManager::ShowPanel(engine::GameObject& obj) {
    if (!obj.ActiveSelf()) obj.SetActive(true);
}

void UiManager::HidePanel(engine::GameObject& obj) {
    if (obj.ActiveSelf()) obj.SetActive(false);
}

void UiManager::ShowWinPanel() {
    if (gamePlayPanel) gamePlayPanel->SetActive(false);
    // The state changes even when no panel is set, so GameState() reports the result either way.
    gameState = "win";
    if (winPanel) winPanel->SetActive(true);
    ShowScoreDetailsWin();
}

void UiManager::ShowLosePanel() {
    if (gamePlayPanel) gamePlayPanel->SetActive(false);
    gameState = "lose";
    if (losePanel) losePanel->SetActive(true);
    ShowScoreDetailsLose();
}

namespace {
// An empty reference is skipped, so a scene may leave out any of the count labels.
void SetText(const engine::Ref<engine::UiText>& t, const std::string& text) {
    if (t) t->text = text;
}
}  // namespace

// The text is a snapshot: a perfectShot of 12 gives "Perfect : 12" and stays so if the counter
// moves later.
void UiManager::ShowScoreDetailsWin() {
    const GameManager& gm = *GameManager::instance;
    SetText(perfect_txt_Win, "Perfect : " + std::to_string(gm.perfectShot));
    SetText(good_txt_Win, "Good : " + std::to_string(gm.goodShot));
    SetText(bad_txt_Win, "Bad : " + std::to_string(gm.badShot));
    SetText(miss_txt_Win, "Miss : " + std::to_string(gm.totalMissed));
}

void UiManager::ShowScoreDetailsLose() {
    const GameManager& gm = *GameManager::instance;
    SetText(perfect_txt_lose, "Perfect : " + std::to_string(gm.perfectShot));
    SetText(good_txt_lose, "Good : " + std::to_string(gm.goodShot));
    SetText(bad_txt_lose, "Bad : " + std::to_string(gm.badShot));
    SetText(miss_txt_lose, "Miss : " + std::to_string(gm.totalMissed));
}

// By itself this hides no panel and leaves gameState at its last value, as do NextLevel and
// MainMenu.
void UiManager::ReplayLevel() {
    isClaimedDone = false;
    GameManager::instance->ReplayButton();
}

void UiManager::NextLevel() {
    isClaimedDone = false;
    GameManager::instance->PlayNext();
}

void UiManager::MainMenu() {
    isClaimedDone = false;
    GameManager::instance->LoadMenu();
}

}  // namespace game
