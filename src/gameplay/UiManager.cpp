/*
 * Runs the panels around a song and decides when the song stands still. Pause, resume, replay and
 * menu share pauseState, which is set before a coroutine starts, so a second press is turned away
 * while the first is under way. Those coroutines wait in real time, because game time may be
 * stopped. At the end of a song the win or lose panel sets gameState and rolls newCoin, and a
 * later claim reads both, so the panel has to come first. Panel and text references are tested
 * before use, so a scene may leave them out.
 */
#include "library/SongLibrary.h"
#include "gameplay/UiManager.h"

#include <charconv>

#include "data/Catalogue.h"
#include "data/PlayerSettings.h"
#include "data/Progress.h"
#include "data/SceneNames.h"
#include "data/StoreKeys.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "gameplay/DisplayText.h"
#include "gameplay/GameManager.h"
#include "gameplay/Interruptions.h"
#include "gameplay/SongSummary.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::UiText>& t, const std::string& text) {
    if (t) t->text = text;
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) engine::SetActive(*o, active);
}

void SetChildActive(engine::GameObject* parent, const char* name, bool active) {
    if (!parent) return;
    if (engine::GameObject* child = engine::FindChild(*parent, name)) engine::SetActive(*child, active);
}

// Read from the store on each call, so it follows the mode saved at that moment.
bool IsFreePlay() {
    return engine::Store::GetString(data::keys::gamemode.name) == data::gamemodes::freePlay;
}

// The number a coin text shows, or nothing when it does not read as one.
bool ReadNumber(const std::string& text, std::int32_t& out) {
    // The whole text has to be digits, with an optional minus: "250" reads as 250, while "250
    // COINS" stops early and an empty text gives an error, so both return false.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

// Acts on the object's own active flag, so a panel already switched on is not activated a second
// time.
void UiManager::ShowPanel(engine::GameObject& obj) {
    if (!engine::ActiveSelf(obj)) engine::SetActive(obj, true);
}

void UiManager::HidePanel(engine::GameObject& obj) {
    if (engine::ActiveSelf(obj)) engine::SetActive(obj, false);
}

// ---- Pause --------------------------------------------------------------------

void UiManager::StopTheSong(bool stopped) {
    // Clock, music and voices together: notes and music stay on one beat.
    engine::Time::SetTimeScale(stopped ? 0.0f : 1.0f);
    engine::AudioListener::SetVolume(stopped ? 0.0f : 1.0f);
    engine::AudioListener::SetPause(stopped);
}

void UiManager::EnablePanelAnimator() {
    if (!pausePanel) return;
    if (auto* anim = engine::Get<engine::Animator>(*pausePanel)) anim->SetEnabled(true);
}

void UiManager::PauseGame() {
    GameManager* gm = GameManager::instance.get();
    // A song that failed its setup or is already over has nothing to pause, and the pause panel
    // must not open over an end panel.
    if (!gm || gm->SetupFailed() || gm->Ended()) return;
    if (pauseState == PauseState::Paused || pauseState == PauseState::Leaving) return;
    if (pauseState == PauseState::Resuming) {
        // The pending resume would undo this pause.
        StopRoutine(resumeRoutine);
        // Clearing the id marks that no resume is pending; ReplayGame, MainMenu and QuickRetry
        // test it before they stop a routine.
        resumeRoutine = {};
    }
    StopTheSong(true);
    SetActive(pauseBanner, true);
    SetActive(pausePanel, true);
    gm->stopGame = true;
    pauseState = PauseState::Paused;
}

void UiManager::ResumeGame(engine::Animator* animC1) {
    if (pauseState != PauseState::Paused) return;
    // Set before the advert and the wait, so a second press on resume fails the check above. A
    // pause is still accepted in this state and cancels the routine.
    pauseState = PauseState::Resuming;
    // Asked for before the routine starts, so that its first check can already see an advert on
    // screen.
    interruptions::ShowInterstitial();
    resumeRoutine = StartRoutine(WaitThenResume(engine::Ref<engine::Animator>(animC1)));
}

engine::Routine UiManager::WaitThenResume(engine::Ref<engine::Animator> animC1) {
    // The song waits under an advert; it goes on once the advert closes.
    if (interruptions::AdvertOnScreen()) co_await engine::wait_until([] { return !interruptions::AdvertOnScreen(); });
    // The notes and the music move again from here, while stopGame stays true for another 0.7 s
    // until the panel has closed.
    StopTheSong(false);
    SetActive(pauseBanner, false);  // no banner while the song plays
    if (animC1) animC1->SetEnabled(true);
    EnablePanelAnimator();
    co_await engine::wait_seconds_realtime(kPanelCloseSeconds);
    SetActive(pausePanel, false);
    if (GameManager* gm = GameManager::instance.get()) gm->stopGame = false;
    engine::AudioListener::SetPause(false);
    engine::AudioListener::SetVolume(1);
    // Only now can replay and menu be refused again as Playing; until here both are accepted and
    // stop this routine.
    pauseState = PauseState::Playing;
    resumeRoutine = {};
}

void UiManager::ReplayGame(engine::Animator* animC2) {
    // Works from Paused and Resuming only. The second test keeps a double press from loading the
    // scene twice.
    if (pauseState == PauseState::Playing || pauseState == PauseState::Leaving) return;
    // A resume left running would set the state back to Playing halfway through leaving and hide
    // the panel on its own schedule.
    if (resumeRoutine) StopRoutine(resumeRoutine);
    resumeRoutine = {};
    interruptions::ShowInterstitial();
    engine::Time::SetTimeScale(1);
    SetActive(pauseBanner, false);
    if (animC2) animC2->SetEnabled(true);
    // The volume is back, but a listener paused by PauseGame stays paused until WaitThenReplayGame
    // releases it just before the scene loads.
    engine::AudioListener::SetVolume(1);
    EnablePanelAnimator();
    pauseState = PauseState::Leaving;
    StartRoutine(WaitThenReplayGame());
}

// Same course as ReplayGame, with the title scene as its goal. The overload without an animator
// serves the end panels and goes through the game manager instead.
void UiManager::MainMenu(engine::Animator* animC3) {
    if (pauseState == PauseState::Playing || pauseState == PauseState::Leaving) return;
    if (resumeRoutine) StopRoutine(resumeRoutine);
    resumeRoutine = {};
    interruptions::ShowInterstitial();
    engine::AudioListener::SetVolume(1);
    engine::Time::SetTimeScale(1);
    SetActive(pauseBanner, false);
    if (animC3) animC3->SetEnabled(true);
    EnablePanelAnimator();
    pauseState = PauseState::Leaving;
    StartRoutine(WaitThenShowMainMenu());
}

// Unlike ReplayGame this is also accepted while Playing, and it neither waits for the panel to
// close nor asks for an advert. Leaving is set before RetrySong, so further presses of the key are
// ignored.
void UiManager::QuickRetry() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->SetupFailed() || pauseState == PauseState::Leaving) return;
    if (interruptions::AdvertOnScreen()) return;  // the advert has the screen
    if (resumeRoutine) StopRoutine(resumeRoutine);
    resumeRoutine = {};
    SetActive(pauseBanner, false);
    pauseState = PauseState::Leaving;
    gm->RetrySong();
}

engine::Routine UiManager::WaitThenReplayGame() {
    co_await engine::wait_seconds_realtime(kPanelCloseSeconds);
    // The flags are reset and the listener released before the load, so the pause does not carry
    // over into the reloaded scene.
    if (GameManager* gm = GameManager::instance.get()) {
        gm->stopGame = false;
        gm->gameStarted = false;
    }
    engine::AudioListener::SetPause(false);
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

engine::Routine UiManager::WaitThenShowMainMenu() {
    co_await engine::wait_seconds_realtime(kPanelCloseSeconds);
    if (GameManager* gm = GameManager::instance.get()) {
        gm->stopGame = false;
        gm->gameStarted = false;
    }
    engine::AudioListener::SetPause(false);
    engine::SceneManager::LoadScene(kTitleSceneName);
}

void UiManager::ShowComboAndPoints() {
    const SongSummary* summary = SongSummary::Current();
    const int combo = summary ? summary->stats.combo : 0;
    const int points = summary ? summary->stats.points : 0;
    // The text is rebuilt only when the number changes. The remembered values start at -1, which
    // no count equals, so the first frame always writes. A run of 9 gives an empty, hidden text;
    // 10 shows "10 COMBO".
    if (comboTxt && combo != comboShown_) {
        comboShown_ = combo;
        const bool shown = combo >= kComboShownFrom;
        comboTxt->text = shown ? std::to_string(combo) + " COMBO" : "";
        engine::SetActive(comboTxt->gameObject(), shown);
    }
    if (pointsTxt && points != pointsShown_) {
        pointsShown_ = points;
        pointsTxt->text = std::to_string(points);
    }
}

// The key is read once per scene, so a change in the settings takes effect when the next scene
// starts.
void UiManager::Start() { retryKey_ = settings::RetryKey(); }

void UiManager::Update() {
    ShowComboAndPoints();
    if (engine::Input::GetKeyDown(retryKey_)) {
        QuickRetry();
        // Retry wins over Escape when both go down in the same frame; otherwise a pause could
        // follow a retry already under way.
        return;
    }
    // Escape (and a phone's back key) opens the pause panel, and closes it again.
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    // No button was pressed, so there is no button animator to pass. While Resuming, Escape goes
    // to PauseGame and cancels the resume.
    if (pauseState == PauseState::Paused) ResumeGame(nullptr);
    else PauseGame();
}

// Coming back does not resume: the pause panel stays up until the player closes it.
void UiManager::OnApplicationPause(bool paused) {
    // A song waits for a player who left the game.
    if (paused) PauseGame();
}

// ---- End of the song ----------------------------------------------------------

void UiManager::ShowWinPanel() {
    SetActive(gamePlayPanel, false);
    if (IsFreePlay()) {
        // The next song's name and picture are filled in before their panel is shown.
        LoadNextSongData();
        SetActive(nextSongPanel, true);
        SetChildActive(nextButton.get(), "img", true);
        SetChildActive(nextButton.get(), "TextFR", true);
        SetChildActive(nextButton.get(), "Text", false);
    } else {
        SetActive(nextSongPanel, false);
    }
    gameState = "win";
    // The text is also the condition for the reward: without it no coins are rolled or paid.
    if (coinsTxt_win) RewardUser(*coinsTxt_win);
    SetActive(winPanel, true);
    ShowScoreDetailsWin();
    interruptions::ShowInterstitial();
    // The win counts for the rating prompt at once; the prompt itself waits.
    interruptions::CountWinForRating();
    // Started last, so the two seconds count from when the panel is already up.
    StartRoutine(WaitThenAskForRating());
}

engine::Routine UiManager::WaitThenAskForRating() {
    co_await engine::wait_seconds_realtime(kRatingAfterSeconds);
    // Never over an advert: the prompt waits for it to close.
    if (interruptions::AdvertOnScreen()) co_await engine::wait_until([] { return !interruptions::AdvertOnScreen(); });
    // The player may have left the panel during the waits, so its visibility is checked only now.
    if (winPanel && engine::ActiveInHierarchy(*winPanel)) interruptions::AskForRating();
}

// The same order as a win, but without a next song, a count towards the rating or a rating prompt.
void UiManager::ShowLosePanel() {
    SetActive(gamePlayPanel, false);
    gameState = "lose";
    if (coinsTxt_lose) RewardUser(*coinsTxt_lose);
    SetActive(losePanel, true);
    ShowScoreDetailsLose();
    interruptions::ShowInterstitial();
}

void UiManager::RewardUser(engine::UiText& txt) {
    // The upper bound is exclusive, so the roll is 100 to 299. It is kept in the member because
    // PayClaim multiplies it later.
    newCoin = engine::Random::Range(100, 300);
    // Paid in full at once; the routine below only animates the text, so cutting it short costs
    // the player nothing.
    data::ChangeCoins(newCoin);
    StartRoutine(ShowCoinIncreasing(newCoin, engine::Ref<engine::UiText>(txt)));
}

engine::Routine UiManager::ShowCoinIncreasing(std::int32_t newC, engine::Ref<engine::UiText> coinsTxt) {
    // A reward of 250 gives 25 steps: the text shows 0 to 24, then jumps to 250.
    const std::int32_t steps = newC / 10;
    for (std::int32_t i = 0; i < steps; ++i) {
        // Checked again after each wait, since the text can go away with its scene between two
        // steps.
        if (!coinsTxt) co_return;
        coinsTxt->text = std::to_string(i);
        co_await engine::wait_seconds(kCountStep);
    }
    if (coinsTxt) coinsTxt->text = std::to_string(newC);
}

engine::Routine UiManager::ShowCoinsIncreasingInWallet(std::int32_t toAdd, engine::Ref<engine::UiText> coinsTxt) {
    std::int32_t shown = 0;
    if (!coinsTxt || !ReadNumber(coinsTxt->text, shown)) co_return;  // the coins are paid already
    // With 250 shown and 1000 to add there are 250 steps: 250, 254 and so on to 1246, and the line
    // after the loop sets 1250.
    const std::int32_t steps = toAdd / 4;
    for (std::int32_t i = 0; i < steps; ++i) {
        if (!coinsTxt) co_return;
        coinsTxt->text = std::to_string(shown + 4 * i);
        co_await engine::wait_seconds(kCountStep);
    }
    if (coinsTxt) coinsTxt->text = std::to_string(shown + toAdd);
}

namespace {
void ShowScoreDetails(const engine::Ref<engine::UiText>& perfect, const engine::Ref<engine::UiText>& good,
                      const engine::Ref<engine::UiText>& bad, const engine::Ref<engine::UiText>& miss) {
    const GameManager* gm = GameManager::instance.get();
    // Without a game manager the four texts keep what they had.
    if (!gm) return;
    SetText(perfect, "Perfect : " + std::to_string(gm->perfectShot));
    SetText(good, "Good : " + std::to_string(gm->goodShot));
    SetText(bad, "Bad : " + std::to_string(gm->badShot));
    SetText(miss, "Miss : " + std::to_string(gm->totalMissed));
}
}  // namespace

void UiManager::ShowScoreDetailsWin() { ShowScoreDetails(perfect_txt_Win, good_txt_Win, bad_txt_Win, miss_txt_Win); }

void UiManager::ShowScoreDetailsLose() {
    ShowScoreDetails(perfect_txt_lose, good_txt_lose, bad_txt_lose, miss_txt_lose);
}

void UiManager::LoadNextSongData() {
    const int f = engine::Store::GetInt(data::keys::freeplaysong.name);
    if (f == library::kPlayerSongIndex) {
        // After a player's song, the next song folder's (as NEXT plays it);
        // after the last one, the first shipped song.
        library::SongCatalogue& catalogue = library::SongCatalogue::Get();
        // The catalogue may not have been scanned yet in this session; an empty one would find no
        // successor.
        if (catalogue.Songs().empty()) catalogue.ScanNow();
        if (const library::SongRecord* next =
                catalogue.After(engine::Store::GetString(data::keys::freeplaySongKey.name))) {
            if (nextSongName) {
                engine::SetActive(nextSongName->gameObject(), true);
                nextSongName->text =
                    "NEXT SONG : " + display::Upper(library::DisplayTitle(*next, library::GameFontShows));
            }
            // This branch has no picture to show, so the logo is hidden, and the week line carries
            // the artist instead.
            if (songLogo) engine::SetActive(songLogo->gameObject(), false);
            if (weekInNextSong) {
                const std::string artist = library::DisplayArtist(*next, library::GameFontShows);
                engine::SetActive(weekInNextSong->gameObject(), !artist.empty());
                weekInNextSong->text = artist;
            }
            return;
        }
    }
    // The record number runs two ahead of the stored index: 0 leads to Freeplay/2 and 16 to
    // Freeplay/18, while anything above 16 wraps to Freeplay/1.
    const int n = f <= 16 ? f + 2 : 1;
    const std::string path = "Freeplay/" + std::to_string(n);
    auto record = engine::Resources::Load<data::FreePlaySong>(path);
    if (!record) {
        // The panel keeps its frame; the picture and the name it cannot fill are hidden.
        engine::Log::Write("Free-play song record " + path + " is missing; the next song is not shown");
        if (songLogo) engine::SetActive(songLogo->gameObject(), false);
        if (nextSongName) engine::SetActive(nextSongName->gameObject(), false);
        if (weekInNextSong) engine::SetActive(weekInNextSong->gameObject(), false);
        return;
    }
    if (nextSongName) {
        engine::SetActive(nextSongName->gameObject(), true);
        nextSongName->text = "NEXT SONG : " + display::Upper(record->songNames);
    }
    if (songLogo) {
        songLogo->sprite = record->playerLogos.Get();
        // A record without a picture hides the logo rather than showing an empty image.
        engine::SetActive(songLogo->gameObject(), songLogo->sprite != nullptr);
    }
    if (weekInNextSong) {
        engine::SetActive(weekInNextSong->gameObject(), true);
        weekInNextSong->text = "-WEEK" + std::to_string(record->week) + "-";
    }
}

// ---- Controls -----------------------------------------------------------------

void UiManager::StartGame() {
    SetActive(mainPanel, false);
    SetActive(gamePlayPanel, true);
    if (GameManager* gm = GameManager::instance.get()) gm->StartGame();
    // A new song opens the claim again; PayClaim closes it.
    isClaimedDone = false;
}

void UiManager::ReplayLevel() {
    isClaimedDone = false;
    if (GameManager* gm = GameManager::instance.get()) gm->ReplayButton();
}

void UiManager::NextLevel() {
    // Free play's next song comes after a video: with none to show, the
    // player is told so and the panel stays as it is.
    if (GameManager* gm = GameManager::instance.get(); gm && !gm->PlayNext()) {
        if (showNoVideoNote) showNoVideoNote();
        return;
    }
    isClaimedDone = false;
}

void UiManager::MainMenu() {
    isClaimedDone = false;
    if (GameManager* gm = GameManager::instance.get()) gm->LoadMenu();
}

void UiManager::Claim(engine::GameObject& claimBtn) {
    // One video at a time; a video closed early reports nothing, so the
    // control is free again once no advert covers the game.
    if (isClaimedDone || interruptions::AdvertOnScreen()) return;
    // The callback may run after the scene has gone, so it holds references it can test instead of
    // a bare this.
    engine::Ref<UiManager> self(this);
    engine::Ref<engine::GameObject> button(claimBtn);
    const bool shown = interruptions::ShowRewardedVideo([self, button](bool rewarded) {
        UiManager* ui = self.get();
        if (!ui) return;
        if (GameManager* gm = GameManager::instance.get()) gm->ClaimCallback(rewarded);
        // A failed video pays nothing; the control stays.
        if (rewarded) ui->PayClaim(button);
    });
    if (!shown && showNoVideoNote) showNoVideoNote();
}

void UiManager::PayClaim(engine::Ref<engine::GameObject> claimBtn) {
    // Tested again here because the flag is set only at payment, not when the video starts, so a
    // second report pays nothing.
    if (isClaimedDone) return;
    isClaimedDone = true;
    // Widened before multiplying, so the product is formed in 64 bits. A song that paid 250 pays
    // 1000 more.
    data::ChangeCoins(4 * static_cast<std::int64_t>(newCoin));
    if (claimBtn) engine::SetActive(*claimBtn, false);
    StartRoutine(ShowCoinsIncreasingInWallet(4 * newCoin, gameState == "win" ? coinsTxt_win : coinsTxt_lose));
}

void UiManager::RateUs() {
    // Does nothing without a listing, a current host or a service that opens links.
    if (storeListing.empty() || !engine::Host::HasCurrent()) return;
    if (platform::UrlOpener* opener = engine::Host::Current().Services().urlOpener) opener->Open(storeListing);
}

void UiManager::ShowLoading(const std::string& line) {
    if (!line.empty()) SetText(loadingTxt, line);
    // Switches only when the panel's state is the wrong one: active with an empty line, or
    // inactive with text. Repeated calls with new text change the line alone.
    if (loadingPanel && engine::ActiveSelf(*loadingPanel) == line.empty())
        engine::SetActive(*loadingPanel, !line.empty());
}

void UiManager::ShowCannotStart(const std::string& message) {
    // The loading panel is put away first, so it does not cover the message.
    ShowLoading("");
    SetActive(getReady, false);
    SetActive(gamePlayPanel, false);
    SetText(cannotStartTxt, message);
    SetActive(cannotStartPanel, true);
}

}  // namespace game
