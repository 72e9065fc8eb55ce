/*
 * Runs the story menu, where the player picks a week and a difficulty, unlocks weeks and starts a
 * game. The current week and difficulty are the shared state: SetupUI redraws the screen for them
 * from the store, and the arrows change them and refresh what depends on them. A week is unlocked
 * by a purchase or by a reward offer, and both end in ShowBoughtSet. Play stores the difficulty
 * and mode, waits, then stores the week and loads the game scene.
 */
#include "menus/MainMenuManager.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerSettings.h"
#include "data/Progress.h"
#include "data/SceneNames.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Tween.h"
#include "gameplay/SongSummary.h"
#include "menus/LinkFollower.h"
#include "menus/MenuManager.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "menus/MenuServices.h"

namespace game {

namespace {

// An unset reference is skipped, so a scene may lack any of these widgets.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) engine::SetActive(*o, active);
}

// Null for an index outside the list, which lets callers leave a widget as it was when a week has
// no entry. The pointer goes into the list itself, so it must not outlive a change to it.
template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// The two characters backslash-n stand for a line break.
std::string WithLineBreaks(std::string text) {
    // The replacement is one character long, so the search resumes right behind it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
}

}  // namespace

// A price of 0 reads "Score:130", and 500 reads "Score:430" (500 * 0.6 + 130).
std::string WeekScoreText(std::int32_t price) {
    float figure = static_cast<float>(price) * 0.6f + 130.0f;
    return "Score:" + std::to_string(static_cast<long long>(std::lround(figure)));
}

// Splits the list at the same backslash-n marks that WithLineBreaks turns into line breaks, so
// each best stands level with its song. For "A\nB" in that form, the first pass reads "A" and
// moves on to index 3, past both characters of the mark, and the second reads "B" and stops.
std::string WeekBestsText(const std::string& songList, int diff) {
    std::string lines;
    size_t from = 0;
    while (true) {
        const size_t at = songList.find("\\n", from);
        const std::string song = songList.substr(from, at == std::string::npos ? std::string::npos : at - from);
        const int best = settings::ReadPersonalBest(song, diff);
        if (from) lines += "\n";
        lines += best < 0 ? "\xe2\x80\x93" : "BEST " + AccuracyText(best);  // an en dash: not played yet
        if (at == std::string::npos) break;
        from = at + 2;
    }
    return lines;
}

// The first-run step comes before SetupUI, which reads the locks and prices it stores. A linked
// week beyond the list is clamped to the last one; the inner max keeps the upper bound at 0 or
// more when there are no weeks, as std::clamp needs.
void MainMenuManager::Start() {
    LoadWeekDataFirstTime();
    // Opened by a link to a week (a house advert's PLAY NOW): that week.
    if (std::optional<int> week = links::TakeWeek()) currWeek = std::clamp(*week, 0, std::max(0, WeekCount() - 1));
    SetupUI();
    if (radial)
        engine::Tweens::Rotate(*radial, 180, 6).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);
}

// Only while "weekrunfirsttime" reads 0: the starting grant on an empty
// balance, the weeks' locks and prices, then the mark, as one change.
void MainMenuManager::LoadWeekDataFirstTime() {
    engine::Store::Update([](platform::KeyValueStore& keys) { data::RunStoryFirstRun(keys); });
}

void MainMenuManager::SetupUI() {
    const std::int32_t price =
        data::StoredPrice(engine::Store::GetInt(data::keys::WeekPrice(currWeek)), currWeek * data::kWeekPriceStep);
    const std::int32_t balance = menus::Balance();
    // A running count-down owns the figure until it ends on the stored balance.
    if (coins && !CountingDown()) coins->text = std::to_string(balance);
    if (weekNameElt)
        if (auto* name = At(weeksNames, currWeek)) weekNameElt->text = *name;
    if (scoreElt) scoreElt->text = WeekScoreText(price);
    if (backgroundElt)
        if (auto* picture = At(backgrouds, currWeek)) backgroundElt->sprite = *picture;
    if (circleElt)
        if (auto* emblem = At(circleWeek, currWeek)) circleElt->sprite = *emblem;
    if (songsElt)
        if (auto* songs = At(songsWeeks, currWeek)) songsElt->text = WithLineBreaks(*songs);
    if (diffTextElt)
        if (auto* diff = At(difficulties, currDiff)) diffTextElt->text = *diff;
    ShowBests();

    // Only a stored 1 counts as unlocked. The price labels are left as they are here, since the
    // buttons carrying them get hidden.
    if (engine::Store::GetInt(data::keys::WeekUnlocked(currWeek)) == 1) {
        ShowBoughtSet();
        return;
    }
    SetActive(lockImg, true);
    SetActive(playBnt, false);
    const bool affordable = price < balance;  // strictly: an equal balance is not enough
    // Only the label of the button about to appear is written. At a price of 500, a balance of 500
    // shows out-of-coins and 501 shows Unlock.
    if (affordable && unlockBtn_price) unlockBtn_price->text = std::to_string(price);
    if (!affordable && outofcoinsBtn_price) outofcoinsBtn_price->text = std::to_string(price);
    SetActive(unlockBtn, affordable);
    SetActive(outofcoinsBtn, !affordable);
    SetActive(tryOneTimeBtn, true);
}

// Depends on both the week and the difficulty, so SetupUI and StepDiff each call it.
void MainMenuManager::ShowBests() {
    if (!bestsElt) return;
    const std::string* songs = At(songsWeeks, currWeek);
    bestsElt->text = songs ? WeekBestsText(*songs, currDiff) : "";
}

// Sets the same five widgets as the locked branch of SetupUI, so either state fully replaces the
// other. The balance figure is not touched, which leaves it to a running count-down.
void MainMenuManager::ShowBoughtSet() {
    SetActive(unlockBtn, false);
    SetActive(outofcoinsBtn, false);
    SetActive(tryOneTimeBtn, false);
    SetActive(playBnt, true);
    SetActive(lockImg, false);
}

// Wraps round: after the last week comes week 0. With no weeks, last is -1 and the week stays 0.
void MainMenuManager::NextWeek() {
    int last = WeekCount() - 1;
    currWeek = currWeek >= last ? 0 : currWeek + 1;
    SetupUI();
}

// Wraps from week 0 to the last one; the inner test keeps 0 when there are no weeks.
void MainMenuManager::PreviousWeek() {
    int last = WeekCount() - 1;
    currWeek = currWeek <= 0 ? (last < 0 ? 0 : last) : currWeek - 1;
    SetupUI();
}

namespace {
// The difficulties as the arrows lay them out, left to right; the stored
// value stays 0 normal, 1 easy, 2 hard.
constexpr int kDiffsLeftToRight[3] = {1, 0, 2};
// The reverse lookup of the table above: stored 2 is place 2, stored 0 is place 1. An unknown
// value counts as the middle place.
int DiffPlace(int diff) {
    for (int i = 0; i < 3; ++i)
        if (kDiffsLeftToRight[i] == diff) return i;
    return 1;
}
}  // namespace

void MainMenuManager::NextDiff() { StepDiff(+1); }

void MainMenuManager::PreviousDiff() { StepDiff(-1); }

void MainMenuManager::StepDiff(int step) {
    // Right goes EASY, NORMAL, HARD and stops there; left goes back to EASY.
    const int place = std::clamp(DiffPlace(currDiff) + step, 0, 2);
    // At either end the clamp gives back the same difficulty, so nothing is stored or turned.
    if (kDiffsLeftToRight[place] == currDiff) return;
    currDiff = kDiffsLeftToRight[place];
    if (diffTextElt)
        if (auto* diff = At(difficulties, currDiff)) diffTextElt->text = *diff;
    engine::Store::SetInt(data::keys::diff.name, currDiff);
    UpdateRoulette(currDiff);
    ShowBests();
}

// The angles are indexed by the stored difficulty value, not by its place between the arrows.
void MainMenuManager::UpdateRoulette(int diff_) {
    const float* angle = At(rotationsRoulette, diff_);
    if (!rolletteArrow || !angle) return;
    engine::Tweens::Rotate(rolletteArrow->gameObject(), *angle, 0.3f);
}

void MainMenuManager::StartButton() {
    // Play is shown for a bought week only; a second press while the song
    // loads does nothing.
    if (loading_ || engine::Store::GetInt(data::keys::WeekUnlocked(currWeek)) != 1) return;
    menus::ShowInterstitial();
    engine::Store::SetInt(data::keys::diff.name, currDiff);
    engine::Store::SetString(data::keys::gamemode.name, std::string(data::gamemodes::storyMode));
    ChooseLevelAndLoadGame(currWeek);
}

void MainMenuManager::ChooseLevelAndLoadGame(int levelName) {
    // Set before the wait begins, so further presses of Play or Back are ignored while it runs.
    loading_ = true;
    SetActive(loadingPnl, true);
    StartRoutine(waitThenLoadScene(levelName));
}

// The week is passed by value: the arrows may still change the current week during the two
// seconds, but the week pressed is the one stored.
engine::Routine MainMenuManager::waitThenLoadScene(int levelName) {
    co_await engine::wait_seconds(2);
    engine::Store::SetInt(data::keys::week.name, levelName);
    engine::SceneManager::LoadScene(kGameSceneName);
}

void MainMenuManager::UnlockButton() {
    const int week = currWeek;
    // A week already unlocked is only redrawn, so it is never paid for twice.
    if (engine::Store::GetInt(data::keys::WeekUnlocked(week)) == 1) {
        SetupUI();
        return;
    }
    const std::int32_t price =
        data::StoredPrice(engine::Store::GetInt(data::keys::WeekPrice(week)), week * data::kWeekPriceStep);
    menus::Purchase purchase = menus::BuyWithCoins(data::keys::WeekUnlocked(week), price);
    if (!purchase.bought) {
        SetupUI();  // the balance cannot pay: the button turns into out-of-coins
        return;
    }
    // SetupUI is not used here because, with no count-down running yet, it would put the reduced
    // balance on screen before the count starts.
    ShowBoughtSet();
    // An earlier count-down is stopped first, so that two never write the same figure.
    if (countDown_) StopRoutine(countDown_);
    countDown_ = StartRoutine(waitThenDecreaseCoin(purchase.before, price));
}

engine::Routine MainMenuManager::waitThenDecreaseCoin(std::int32_t start, std::int32_t price) {
    return menus::CountCoinsDown(coins, start, price, countDown_);
}

void MainMenuManager::TryOneTime() {
    // The week is fixed now, because the player may have moved to another one when the result
    // arrives.
    const int week = currWeek;
    engine::Ref<MainMenuManager> self(this);
    bool shown = menus::ShowRewardOffer([self, week](bool val) {
        if (MainMenuManager* m = self.get()) m->TryOneTimeCallback(week, val);
        else if (val) menus::UnlockForFree(data::keys::WeekUnlocked(week));  // earned: kept even if the menu is gone
    }, menus::UnlocksText(At(weeksNames, week) ? *At(weeksNames, week) : "WEEK " + std::to_string(week)));
    if (!shown && note) note->Show(kNoVideoNote);
}

// The offered week is unlocked even when another is on screen, but the buttons change only if it
// is still the one shown. Otherwise SetupUI finds the flag when the player returns to it.
void MainMenuManager::TryOneTimeCallback(int week, bool val) {
    if (!val) return;
    menus::UnlockForFree(data::keys::WeekUnlocked(week));
    if (week == currWeek) ShowBoughtSet();
}

void MainMenuManager::OutOfCoins() {
    if (menuManager) menuManager->CoinShop();
}

void MainMenuManager::BackButton() {
    if (loading_) return;
    menus::ShowInterstitial();
    engine::SceneManager::LoadScene(kModesSceneName);
}

void MainMenuManager::StartGame() { engine::SceneManager::LoadScene(kModesSceneName); }
void MainMenuManager::LoadStoryMode() { engine::SceneManager::LoadScene(kStorySceneName); }
void MainMenuManager::LoadScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void MainMenuManager::ShowPanel(engine::GameObject& obj) {
    if (!engine::ActiveSelf(obj)) engine::SetActive(obj, true);
}
void MainMenuManager::HidePanel(engine::GameObject& obj) {
    if (engine::ActiveSelf(obj)) engine::SetActive(obj, false);
}

}  // namespace game
