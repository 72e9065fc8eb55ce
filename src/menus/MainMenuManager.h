#pragma once
// The story week selector, scene "StoryMode": the week's name, picture,
// emblem, song list and score figure, the difficulty with its roulette
// pointer, the lock and the three button sets (bought: Play; affordable:
// Unlock with the price and "Try 1 Time"; not affordable: out-of-coins with
// the price and "Try 1 Time"), the spinning radial, the coin count-down, and
// Play with the loading panel.
//
// An unlock is judged by the balance stored at the moment of the press and
// writes its flag and its deduction together; the count-down only animates
// the shown figure from the old balance to the new one. A "Try 1 Time" offer
// unlocks the week it was started for, whatever the player looks at when
// the advert reports.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"

namespace game {

class MenuManager;
class MenuNote;

class MainMenuManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> radial;
    engine::Ref<engine::GameObject> loadingPnl;
    std::int32_t currWeek = 0;
    std::int32_t currDiff = 0;
    std::vector<std::shared_ptr<const engine::Sprite>> backgrouds;
    std::vector<std::shared_ptr<const engine::Sprite>> circleWeek;
    std::vector<std::string> weeksNames;
    std::vector<std::string> difficulties;
    std::vector<std::string> songsWeeks;
    engine::Ref<engine::UiImage> backgroundElt;
    engine::Ref<engine::UiText> weekNameElt;
    engine::Ref<engine::UiText> scoreElt;
    engine::Ref<engine::UiImage> circleElt;
    engine::Ref<engine::UiText> songsElt;
    engine::Ref<engine::UiText> diffTextElt;
    engine::Ref<engine::UiText> coins;
    engine::Ref<engine::GameObject> unlockBtn;
    engine::Ref<engine::GameObject> playBnt;
    engine::Ref<engine::GameObject> outofcoinsBtn;
    engine::Ref<engine::GameObject> tryOneTimeBtn;
    engine::Ref<engine::UiText> unlockBtn_price;
    engine::Ref<engine::UiText> outofcoinsBtn_price;
    engine::Ref<engine::GameObject> lockImg;
    engine::Ref<engine::UiImage> rolletteArrow;
    std::vector<float> rotationsRoulette;

    // Our own additions: the coin shop behind the out-of-coins button, and
    // the note shown when no advert is available.
    engine::Ref<MenuManager> menuManager;
    engine::Ref<MenuNote> note;
    // Beside the song list: each song's personal best at the chosen
    // difficulty, one line per song ("BEST 97.50 %", or a dash when unplayed).
    engine::Ref<engine::UiText> bestsElt;

    void Start() override;

    void SetupUI();
    void LoadWeekDataFirstTime();

    // Bound to controls.
    void NextWeek();
    void PreviousWeek();
    // The difficulty arrows move the way they point: right towards HARD,
    // left towards EASY, stopping at either end.
    void NextDiff();
    void PreviousDiff();
    void StartButton();
    void UnlockButton();
    void TryOneTime();
    void OutOfCoins();  // opens the coin shop
    void BackButton();
    void StartGame();
    void LoadStoryMode();  // a named operation no shipped control binds; kept
    void LoadScene(const std::string& sceneName);
    void ChooseLevelAndLoadGame(int levelName);
    void ShowPanel(engine::GameObject& obj);
    void HidePanel(engine::GameObject& obj);

    // The result of a "Try 1 Time" offer started for `week`.
    void TryOneTimeCallback(int week, bool val);
    void UpdateRoulette(int diff_);
    void StepDiff(int step);

    int WeekCount() const { return static_cast<int>(weeksNames.size()); }
    bool CountingDown() const { return static_cast<bool>(countDown_); }

private:
    engine::RoutineId countDown_;
    bool loading_ = false;
    void ShowBoughtSet();
    void ShowBests();
    engine::Routine waitThenLoadScene(int levelName);
    engine::Routine waitThenDecreaseCoin(std::int32_t start, std::int32_t price);
};

// "Score:" and the figure of a week whose stored price is `price`.
std::string WeekScoreText(std::int32_t price);

// The lines of the bests column for a week's song list (names separated by
// the two characters backslash-n) at difficulty `diff`.
std::string WeekBestsText(const std::string& songList, int diff);

}  // namespace game
