#pragma once
// The interface around a song: the gameplay panel (bar, song name, pause
// control, the eight lane anchors), the pause panel, the win and lose panels
// with the score details and the coin reward, the next-song panel of free
// play and the screen of a song that cannot start.
//
// A song pays 100 to 299 coins when it ends, won or lost, and counts them up
// on the panel. The claim control plays a rewarded video and, once the video
// reports its reward, pays four times as much again: once per panel.
//
// A pause stops the song as a whole: the game clock (notes, hit windows, the
// scheduler's waits, the bar), the music and the voices stand still together
// and go on together. While an advert is on screen the song stays paused;
// resume starts the clock and the sound when it closes, and the pause panel
// leaves 0.7 s of real time later.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"

namespace game {

class UiManager : public engine::Component {
public:
    engine::Ref<engine::UiSlider> slider;  // the bar, 0 to 1
    engine::Ref<engine::GameObject> pausePanel;
    // A child of the pause panel carrying the banner's control: shown with
    // the panel, and put away the moment a resume (or a replay or the menu)
    // sets the song going again, while the panel itself closes.
    engine::Ref<engine::GameObject> pauseBanner;
    engine::Ref<engine::GameObject> winPanel, losePanel;
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> gamePlayPanel;
    engine::Ref<engine::UiText> coinsTxt_win, coinsTxt_lose;
    engine::Ref<engine::UiText> perfect_txt_lose, good_txt_lose, bad_txt_lose, miss_txt_lose;
    engine::Ref<engine::UiText> perfect_txt_Win, good_txt_Win, bad_txt_Win, miss_txt_Win;
    // Lane anchors: spawn row, then receptor row (interface objects, screen pixels).
    engine::Ref<engine::GameObject> arrowLeft_ui, arrowDown_ui, arrowTop_ui, arrowRight_ui;
    engine::Ref<engine::GameObject> arrowLeft_ui_t, arrowDown_ui_t, arrowTop_ui_t, arrowRight_ui_t;
    // The win panel's next button, with the children "img" and "TextFR"
    // (shown in free play: the next song comes after a video) and "Text".
    engine::Ref<engine::GameObject> nextButton;
    engine::Ref<engine::UiText> songName;
    engine::Ref<engine::GameObject> nextSongPanel;
    engine::Ref<engine::UiImage> songLogo;
    engine::Ref<engine::UiText> nextSongName, weekInNextSong;
    // The game's page in the app store, opened by the win panel's star.
    std::string storeListing;
    // Shown until the song starts.
    engine::Ref<engine::GameObject> getReady;
    // While the song plays: the run of hits by the receptors (shown from
    // kComboShownFrom on) and the points in the corner, from the song's stats.
    engine::Ref<engine::UiText> comboTxt;
    engine::Ref<engine::UiText> pointsTxt;
    static constexpr int kComboShownFrom = 10;
    // Tells the player that no video can be shown right now (a short note
    // over the panels); set by the scene. CLAIM and free play's NEXT SONG
    // call it when their video cannot start, and stay where they are.
    std::function<void()> showNoVideoNote;
    // The screen of a song that cannot start, and its message.
    engine::Ref<engine::GameObject> cannotStartPanel;
    engine::Ref<engine::UiText> cannotStartTxt;
    // The loading panel over the stage, and its line: up while a song's
    // charts are made before it can start.
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::UiText> loadingTxt;

    void ShowPanel(engine::GameObject& obj);
    void HidePanel(engine::GameObject& obj);

    // The pause panel. Pause acts while the song plays (a pause within the
    // 0.7 s after a resume cancels that resume); resume only while paused.
    void PauseGame();
    void ResumeGame(engine::Animator* animC1);
    void ReplayGame(engine::Animator* animC2);
    void MainMenu(engine::Animator* animC3);
    // The retry key (`@settings/key8`): the song again from its start, at
    // once, during play, paused or at an end panel; no advert between.
    void QuickRetry();

    // Called by the game manager when the song ends.
    void ShowWinPanel();
    void ShowLosePanel();
    void RewardUser(engine::UiText& txt);
    // The count-ups, one step per frame: the reward shows 0, 1, ... newC / 10 - 1,
    // then newC; the claim counts on from the number shown in steps of 4.
    engine::Routine ShowCoinIncreasing(std::int32_t newC, engine::Ref<engine::UiText> coinsTxt);
    engine::Routine ShowCoinsIncreasingInWallet(std::int32_t toAdd, engine::Ref<engine::UiText> coinsTxt);
    void ShowScoreDetailsWin();
    void ShowScoreDetailsLose();
    void LoadNextSongData();

    // The end panels' controls.
    void StartGame();
    void ReplayLevel();
    void NextLevel();
    void MainMenu();
    // Plays a rewarded video; when it reports the reward, pays four times the
    // song's coins and hides `claimBtn`. Once per panel. No video to show:
    // the no-video note.
    void Claim(engine::GameObject& claimBtn);

    // The win panel's star: opens the store listing.
    void RateUs();
    // The rating prompt is asked for once the win panel has been up this
    // long (real seconds), and not while an advert covers the game.
    static constexpr double kRatingAfterSeconds = 2;

    // Says on screen that the song cannot start and why.
    void ShowCannotStart(const std::string& message);
    // The loading panel with its line, or (empty) put away.
    void ShowLoading(const std::string& line);

    // Resuming: the 0.7 s after resume (the bar still held). Leaving: the
    // 0.7 s before a replay or the menu.
    enum class PauseState { Playing, Paused, Resuming, Leaving };
    PauseState Pause() const { return pauseState; }
    const std::string& GameState() const { return gameState; }
    std::int32_t NewCoin() const { return newCoin; }
    bool ClaimDone() const { return isClaimedDone; }

    // One frame of game time between the steps of a count-up.
    static constexpr double kCountStep = 0.000000001;
    // Real seconds the pause panel takes to close before its action.
    static constexpr double kPanelCloseSeconds = 0.7;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    std::int32_t newCoin = 0;
    std::string gameState;
    bool isClaimedDone = false;
    PauseState pauseState = PauseState::Playing;
    engine::RoutineId resumeRoutine;
    engine::Key retryKey_ = engine::Key::Grave;  // read from the settings as the scene starts

    engine::Routine WaitThenResume(engine::Ref<engine::Animator> animC1);
    engine::Routine WaitThenReplayGame();
    engine::Routine WaitThenShowMainMenu();
    engine::Routine WaitThenAskForRating();
    void PayClaim(engine::Ref<engine::GameObject> claimBtn);
    void EnablePanelAnimator();
    void ShowComboAndPoints();
    int comboShown_ = -1, pointsShown_ = -1;
    void StopTheSong(bool stopped);
};

}  // namespace game
