// The game scene's controller: start-up, the bar, the end of the song and the
// end panels' follow-up actions; and its side of judgement: the bar's steps,
// the rating of a hit by the current judgement text, and the popup copy.
#include "gameplay/GameManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/PlayerSettings.h"
#include "data/SceneNames.h"
#include "data/SongReader.h"
#include "data/StoreKeys.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "gameplay/ArrowButtonController.h"
#include "gameplay/ArrowSpawner.h"
#include "gameplay/AudioCntrl.h"
#include "gameplay/CustomEvents.h"
#include "gameplay/DisplayText.h"
#include "gameplay/Interruptions.h"
#include "gameplay/OutputCompliment.h"
#include "gameplay/Player2.h"
#include "gameplay/UiManager.h"
#include "gameplay/SongClock.h"
#include "library/SongLibrary.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;
std::int32_t GameManager::actualSong = 0;

namespace {

bool IsFreePlay() { return engine::Store::GetString(data::keys::gamemode.name) == data::gamemodes::freePlay; }

bool IsPlayerSong() {
    return IsFreePlay() && engine::Store::GetInt(data::keys::freeplaysong.name) == library::kPlayerSongIndex;
}

// Creates an active copy of the piece at `path` under `parent`; null when
// the piece is missing.
engine::GameObject* CreatePiece(const std::string& path, engine::GameObject* parent) {
    auto piece = engine::Resources::Load<engine::Prefab>(path);
    if (!piece) return nullptr;
    engine::GameObject& copy = engine::Instantiate(piece->Root(), parent);
    engine::SetActive(copy, true);
    return &copy;
}

void ReloadActiveScene() {
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

}  // namespace

void GameManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void GameManager::Start() {
    engine::AudioListener::SetVolume(1);
    PrepareTracks();
    StartRoutine(WaitFewSecThenStartGame());
}

engine::Routine GameManager::WaitFewSecThenStartGame() {
    // A song of only audio not charted yet is charted first (within this
    // frame under a script).
    if (!SongCharted()) co_await engine::wait_until([this] { return SongCharted(); });
    co_await engine::wait_seconds(1);
    // A song never starts under an advert: it waits for the advert to close.
    if (interruptions::AdvertOnScreen()) co_await engine::wait_until([] { return !interruptions::AdvertOnScreen(); });
    // Nor before its tracks are made (they are made while the scene opens).
    if (!TracksReady()) {
        engine::Log::Write("The song's tracks are not made yet: the song starts when they are");
        co_await engine::wait_until([this] { return TracksReady(); });
    }
    Starting();
}

// The hand-over keys name the song as soon as the scene starts: its tracks
// are loaded now, so that a sound device that synthesises them does so on
// its worker during the start wait, not in the frame the song starts in.
// Anything missing is left for the song's set-up to report.
void GameManager::PrepareTracks() {
    preparedTracks_.clear();
    auto prepare = [this](const std::vector<data::ClipRef>& list, size_t at) {
        if (at >= list.size() || list[at].Empty()) return;
        if (auto clip = engine::Resources::Preload<engine::AudioClip>(list[at].Path())) preparedTracks_.push_back(clip);
    };
    if (IsPlayerSong()) {
        const std::string key = engine::Store::GetString(data::keys::freeplaySongKey.name);
        if (auto song = library::SongCatalogue::Get().Lookup(key)) {
            if (auto clip = engine::Resources::Preload<engine::AudioClip>(song->key + "/Inst"))
                preparedTracks_.push_back(clip);
            if (!song->voices.empty())
                if (auto clip = engine::Resources::Preload<engine::AudioClip>(song->key + "/Voices"))
                    preparedTracks_.push_back(clip);
        }
        return;
    }
    if (IsFreePlay()) {
        const int i = engine::Store::GetInt(data::keys::freeplaysong.name);
        if (!freeplaySongsData || i < 0) return;
        prepare(freeplaySongsData->listInst, static_cast<size_t>(i));
        prepare(freeplaySongsData->listVoices, static_cast<size_t>(i));
        return;
    }
    auto week = engine::Resources::Preload<data::Week>("Weeks/Week" +
                                                       std::to_string(engine::Store::GetInt(data::keys::week.name)));
    if (!week || week->normal.empty()) return;
    const size_t pos =
        actualSong < 0 || static_cast<size_t>(actualSong) >= week->normal.size() ? 0 : static_cast<size_t>(actualSong);
    prepare(week->insts, pos);
    prepare(week->voices, pos);
}

bool GameManager::SongCharted() {
    if (!IsPlayerSong()) return true;
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    if (!chartingSong_) {
        auto song = catalogue.Lookup(engine::Store::GetString(data::keys::freeplaySongKey.name));
        if (!song || song->kind != library::ChartKind::Auto || !song->charts[0].empty()) return true;
        chartingSong_ = std::make_shared<library::SongRecord>(std::move(*song));
    }
    std::string why;
    const float done = catalogue.ChartFirst(*chartingSong_, why);
    const bool over = done < 0 || done >= 1;
    if (done < 0) chartingFailed_ = why;
    if (uiManager) uiManager->ShowLoading(over ? "" : library::ChartingText(done));
    return over;
}

bool GameManager::TracksReady() const {
    for (const auto& clip : preparedTracks_)
        if (!clip->IsReady()) return false;
    return true;
}

void GameManager::Starting() {
    arrowSpawner = engine::Get<ArrowSpawner>(gameObject());
    if (auto* menuMusic = engine::FindObjectOfType<AudioCntrl>()) engine::SetActive(menuMusic->gameObject(), false);
    engine::SetPosition(*arrowsLastPos, engine::Camera::Main()->ScreenToWorldPoint(
        engine::Vec3(0, -static_cast<float>(engine::Screen::Height()), 0)));
    score = 0.5f;

    setupFailed = false;
    if (IsFreePlay()) {
        SetupFreePlayMode();
        if (setupFailed) return;
        engine::Log::Write("Game mode : Freeplay");
    } else {
        SetupWeek();
        if (setupFailed) return;
        engine::Log::Write("Game mode : Story Mode");
    }

    arrowSpawner->SetupSpritePositionBasedOnUi_bottom();
    arrowSpawner->SetupSpritePositionBasedOnUi_Top();
    setUp = true;
    StartGame();
}

void GameManager::FailSetup(const std::string& why) {
    setupFailed = true;
    engine::Log::Write("The song cannot start: " + why);
    if (uiManager) uiManager->ShowCannotStart("This song cannot start:\n" + why + ".");
}

void GameManager::SetupWeek() {
    actualWeekIndex = engine::Store::GetInt(data::keys::week.name);
    const std::string weekPath = "Weeks/Week" + std::to_string(actualWeekIndex);
    actualWeek = engine::Resources::Load<data::Week>(weekPath);
    if (!actualWeek || actualWeek->normal.empty()) {
        FailSetup("the week record " + weekPath + " is missing or has no songs");
        return;
    }
    // The position is kept across weeks; a week with fewer songs than the
    // position plays its first song, and the position starts over there.
    if (actualSong < 0 || static_cast<size_t>(actualSong) >= actualWeek->normal.size()) {
        engine::Log::Write("Song position " + std::to_string(actualSong) + " is beyond the " +
                           std::to_string(actualWeek->normal.size()) + " songs of " + weekPath +
                           ", playing its first song");
        actualSong = 0;
    }
    const size_t pos = static_cast<size_t>(actualSong);
    playedSong_ = actualSong;

    const int diff = engine::Store::GetInt(data::keys::diff.name);
    const std::vector<data::ChartRef>* charts = nullptr;
    if (diff == 0) charts = &actualWeek->normal;
    else if (diff == 1) charts = &actualWeek->easy;
    else if (diff == 2) charts = &actualWeek->hard;
    if (charts) {
        if (pos >= charts->size()) {
            FailSetup("the chart list of difficulty " + std::to_string(diff) + " in " + weekPath +
                      " has no song " + std::to_string(pos));
            return;
        }
        songReader->jsonFile = (*charts)[pos];
    }
    if (pos >= actualWeek->insts.size() || pos >= actualWeek->voices.size()) {
        FailSetup("the music lists of " + weekPath + " have no song " + std::to_string(pos));
        return;
    }
    if (!SetTracks(actualWeek->insts[pos], actualWeek->voices[pos])) return;
    if (!LoadChart()) return;
    SetupStage();
}

void GameManager::SetupFreePlayMode() {
    actualWeekIndex = engine::Store::GetInt(data::keys::week.name);
    const int i = engine::Store::GetInt(data::keys::freeplaysong.name);
    if (i == library::kPlayerSongIndex) {
        SetupPlayerSong();
        return;
    }
    const bool inList = freeplaySongsData && i >= 0 &&
                        static_cast<size_t>(i) < freeplaySongsData->listSongData.size();
    if (inList) songReader->jsonFile = freeplaySongsData->listSongData[static_cast<size_t>(i)];
    engine::Log::Write("We are debugging : ===> Week index = " + std::to_string(actualWeekIndex));
    engine::Log::Write("We are debugging : ===> Free play soong index = " + std::to_string(i));
    if (!inList || static_cast<size_t>(i) >= freeplaySongsData->listInst.size() ||
        static_cast<size_t>(i) >= freeplaySongsData->listVoices.size()) {
        FailSetup("the free-play catalogue has no song " + std::to_string(i));
        return;
    }
    if (!SetTracks(freeplaySongsData->listInst[static_cast<size_t>(i)],
                   freeplaySongsData->listVoices[static_cast<size_t>(i)]))
        return;
    if (!LoadChart()) return;
    SetupStage();
}

void GameManager::SetupPlayerSong() {
    const std::string key = engine::Store::GetString(data::keys::freeplaySongKey.name);
    actualWeekIndex = 0;  // week 0's stage; the song ends with its Inst
    engine::Log::Write("We are debugging : ===> Week index = 0");
    engine::Log::Write("We are debugging : ===> Free play soong index = " + std::to_string(library::kPlayerSongIndex));
    auto song = library::SongCatalogue::Get().Lookup(key);
    if (!song) {
        FailSetup("the song " + (key.empty() ? std::string("(none named)") : key) + " is not in the song folders");
        return;
    }
    if (song->kind == library::ChartKind::Auto && song->charts[0].empty()) {
        // Charted while the scene opened (SongCharted): its charts are known now.
        std::string why;
        if (library::SongCatalogue::Get().ChartFirst(*song, why) < 1) {
            FailSetup(!chartingFailed_.empty() ? chartingFailed_ : !why.empty() ? why : "its charts are not made yet");
            return;
        }
    }
    const int diff = engine::Store::GetInt(data::keys::diff.name);
    double leadInMs = 0;
    std::string why;
    std::vector<std::string> lines;
    auto chart = library::LoadSongChart(*song, diff, leadInMs, why, &lines, &danceBeatsMs_);
    for (const std::string& line : lines) engine::Log::Write(line);
    if (!chart) {
        FailSetup("the chart cannot be read (" + why + ")");
        return;
    }
    if (!SetTracks(data::ClipRef(song->key + "/Inst"),
                   song->voices.empty() ? data::ClipRef() : data::ClipRef(song->key + "/Voices")))
        return;
    playerSong_ = true;
    musicLeadIn_ = leadInMs / 1000;
    if (songClock) songClock->musicStartsAt = musicLeadIn_;
    // The chart is played whole at every difficulty.
    if (arrowSpawner) arrowSpawner->diff = 0;
    songReader->actualSong = std::move(*chart);
    songName = library::DisplayTitle(*song, library::GameFontShows);
    if (uiManager && uiManager->songName) uiManager->songName->text = "SONG NAME : " + display::Upper(songName);
    SetupStage();
}

bool GameManager::SetTracks(const data::ClipRef& inst, const data::ClipRef& voice) {
    // The instrumental is needed; the voice track may be left out (week 0),
    // but one that is named must be there.
    // A track that is not found and one that is there but cannot be read
    // are both said in the line before this one; this one names the track.
    instMusic->clip = inst.Get();
    if (!instMusic->clip) {
        FailSetup(inst.Path().empty() ? std::string("no instrumental track is named")
                                      : "the track " + inst.Path() + " cannot be loaded");
        return false;
    }
    voices->clip = voice.Empty() ? nullptr : voice.Get();
    if (!voice.Empty() && !voices->clip) {
        FailSetup("the track " + voice.Path() + " cannot be loaded");
        return false;
    }
    return true;
}

bool GameManager::LoadChart() {
    songReader->LoadSong();
    if (!songReader->actualSong) {
        // SongReader has logged the chart and its fault.
        setupFailed = true;
        if (uiManager)
            uiManager->ShowCannotStart("This song cannot start:\nthe chart " + songReader->jsonFile.Path() +
                                       " cannot be read.");
        return false;
    }
    songName = songReader->actualSong->song;
    if (uiManager && uiManager->songName) uiManager->songName->text = "SONG NAME : " + display::Upper(songName);
    return true;
}

bool GameManager::SetupStage() {
    const std::string background = isEdited ? "Backgrounds/" + backgroundName
                                            : "Backgrounds/Background _ Week" + std::to_string(actualWeekIndex);
    const std::string opponent = "Players/" + (isEdited ? charName : std::to_string(actualWeekIndex));
    const std::string player = isEdited ? "Bf/" + bfName : "Bf/PlayerBf";
    // A song whose stage cannot be made is refused before anything is made.
    for (const std::string* path : {&background, &opponent, &player}) {
        if (!engine::Resources::Load<engine::Prefab>(*path)) {
            FailSetup("the stage piece " + *path + " is missing");
            return false;
        }
    }
    CreatePiece(background, backgroundsParent.get());
    if (isEdited) SetupCharacters(charName);
    else SetupCharacters();

    engine::GameObject* bf = CreatePiece(player, bfParent.get());
    newBf_ = bf;
    playerAnim = bf ? engine::Get<engine::Animator>(*bf) : nullptr;
    if (auto* buttons = engine::FindObjectOfType<ArrowButtonController>()) buttons->bfAnimC = playerAnim;
    return true;
}

void GameManager::SetupCharacters() { SetupCharacters(std::to_string(actualWeekIndex)); }

void GameManager::SetupCharacters(const std::string& characterName) {
    engine::GameObject* opponent = CreatePiece("Players/" + characterName, playerParent.get());
    if (opponent && player2) player2->animC = engine::Get<engine::Animator>(*opponent);
}

void GameManager::StartGame() {
    if (gameStarted || !setUp) return;  // a song starts once, once it is set up
    if (uiManager && uiManager->getReady) engine::SetActive(*uiManager->getReady, false);
    // The player's volumes, as set in the settings.
    instMusic->volume = settings::ReadVolume(settings::Volume::Music);
    if (voices) voices->volume = settings::ReadVolume(settings::Volume::Voices);
    if (musicLeadIn_ > 0) {
        // The first note must fall from the top: the music comes that much
        // later, and the notes keep to it from its start.
        musicPending_ = true;
        StartRoutine(waitThenStartMusic());
    } else {
        instMusic->Play();
    }
    customEvents->CustomEventStart();
    arrowSpawner->SpawnArrows2();
    if (!danceBeatsMs_.empty()) StartRoutine(waitThenDanceOnTheBeat());
    if (voices) voices->Play();
    gameStarted = true;
    updatedEnabled = true;
}

engine::Routine GameManager::waitThenStartMusic() {
    co_await engine::wait_seconds(musicLeadIn_);
    instMusic->Play();
    musicPending_ = false;
}

// The opponent of a song without one: the four poses in turn, on the beat,
// back to its idle between them; the stage does not turn to it.
engine::Routine GameManager::waitThenDanceOnTheBeat() {
    const double begin = engine::Time::GameTime();
    for (std::size_t k = 0; k < danceBeatsMs_.size(); ++k) {
        const double wait = danceBeatsMs_[k] * 0.001 - (engine::Time::GameTime() - begin);
        if (wait > 0) co_await engine::wait_seconds(wait);
        Player2* singer = player2.get();
        if (!singer) continue;
        switch (k % 4) {
            case 0: singer->SingLeft(0); break;
            case 1: singer->SingDown(0); break;
            case 2: singer->SingUp(0); break;
            default: singer->SingRight(0); break;
        }
    }
}

void GameManager::Update() {
    if (!updatedEnabled || stopGame || !gameStarted) return;
    score = std::clamp(score + 0.001f * engine::Time::DeltaTime(), 0.0f, 1.0f);
    uiManager->slider->SetValue(score);
    engine::AudioSource* deciding = actualWeekIndex <= 0 ? instMusic.get() : voices.get();
    const float shown = uiManager->slider->Value();
    const bool playing = deciding && (deciding->IsPlaying() || (musicPending_ && deciding == instMusic.get()));
    if (playing && shown <= 0.98f) return;
    ended = true;
    if (shown < 0.5f) ShowYouWinPanel();
    else ShowYouLosePanel();
    stopGame = true;
}

void GameManager::StopAllPendingWork() {
    StopAllRoutines();
    if (arrowSpawner) arrowSpawner->StopAllRoutines();
    engine::AudioListener::SetVolume(0);
}

void GameManager::ShowYouWinPanel() {
    StopAllPendingWork();
    if (!IsFreePlay() && actualWeek) {
        const auto songs = static_cast<std::int32_t>(actualWeek->normal.size());
        actualSong = actualSong >= songs - 1 ? 0 : actualSong + 1;
    }
    uiManager->ShowWinPanel();
}

void GameManager::ShowYouLosePanel() {
    StopAllPendingWork();
    uiManager->ShowLosePanel();
}

bool GameManager::ShowRewardedVideo(void (GameManager::*callBack)(bool)) {
    engine::Ref<GameManager> self(this);
    return interruptions::ShowRewardedVideo([self, callBack](bool val) {
        if (GameManager* gm = self.get()) (gm->*callBack)(val);
    });
}

bool GameManager::PlayNext() {
    if (IsFreePlay()) return ShowRewardedVideo(&GameManager::NextLevelForFreePlayCallBack);
    ReloadActiveScene();
    return true;
}

void GameManager::NextLevelForFreePlayCallBack(bool val) {
    if (!val) return;
    // After a player's song, the next in folder order; after the last, the
    // first shipped song.
    std::string nextKey;
    if (IsPlayerSong()) {
        library::SongCatalogue& catalogue = library::SongCatalogue::Get();
        if (catalogue.Songs().empty()) catalogue.ScanNow();
        if (const library::SongRecord* next =
                catalogue.After(engine::Store::GetString(data::keys::freeplaySongKey.name)))
            nextKey = next->key;
    }
    // The three hand-over keys of the next song change together.
    engine::Store::Update([&nextKey](platform::KeyValueStore& keys) {
        keys.SetString(data::keys::gamemode.name, std::string(data::gamemodes::freePlay));
        if (!nextKey.empty()) {
            keys.SetString(data::keys::freeplaySongKey.name, nextKey);
            keys.SetInt(data::keys::week.name, 0);
            return;
        }
        const int i = keys.GetInt(data::keys::freeplaysong.name);
        const int next = i <= 16 ? i + 1 : 0;
        // Free play plays the shipped songs at NORMAL (a player's song may
        // have been played at another difficulty).
        if (i == library::kPlayerSongIndex) keys.SetInt(data::keys::diff.name, 0);
        keys.SetInt(data::keys::freeplaysong.name, next);
        const std::string path = "Freeplay/" + std::to_string(next + 1);
        if (auto record = engine::Resources::Load<data::FreePlaySong>(path))
            keys.SetInt(data::keys::week.name, record->week);
        else
            engine::Log::Write("Free-play song record " + path + " is missing; the week stays as it was");
    });
    ReloadActiveScene();
}

void GameManager::ReplayButton() { ReloadActiveScene(); }

void GameManager::RetrySong() {
    // A won story song has moved the week on to its next song: back to this one.
    if (playedSong_ >= 0) actualSong = playedSong_;
    StopAllPendingWork();
    stopGame = true;  // nothing decides the song it leaves
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetPause(false);
    engine::AudioListener::SetVolume(1);
    ReloadActiveScene();
}

void GameManager::LoadMenu() { engine::SceneManager::LoadScene(kTitleSceneName); }

bool GameManager::Claim() {
    ShowRewardedVideo(&GameManager::ClaimCallback);
    return claimed;
}

void GameManager::ClaimCallback(bool val) {
    if (val) claimed = true;
}

// The clock and the sound stop and go together, so notes stay on the music.
void GameManager::PauseGame() {
    engine::Time::SetTimeScale(0);
    engine::AudioListener::SetVolume(0);
    engine::AudioListener::SetPause(true);
}

void GameManager::ResumeGame() {
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(1);
    engine::AudioListener::SetPause(false);
}

// ---- Judgement: the bar's steps, the rating of a hit, the popup copy ----------

void GameManager::IncreaseScore() { score -= 0.003f; }

void GameManager::DecreaseScore() { score += 0.02f; }

void GameManager::ShowCompliment() {
    std::string t = cmp;
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::shared_ptr<const engine::Sprite> picture;
    OutputCompliment* pictures = oc.get();
    if (t.find("perfect") != std::string::npos) {
        perfectShot += 1;
        if (pictures) picture = pictures->perfect;
    } else if (t.find("good") != std::string::npos) {
        goodShot += 1;
        if (pictures) picture = pictures->good;
    } else {
        badShot += 1;
        if (pictures) picture = pictures->bad;
    }
    if (complimentDisplay) complimentDisplay->sprite = picture;
    SpawnCompliment();
}

void GameManager::SpawnCompliment() {
    engine::GameObject* popup = outputObj.get();
    if (!popup) return;
    engine::GameObject& copy = engine::Instantiate(*popup, engine::Parent(*popup));
    engine::SetPosition(copy, engine::Position(*popup));
    engine::SetLocalScale(copy, engine::LocalScale(*popup));
    if (auto* c = engine::Get<OutputCompliment>(copy)) c->importal = false;
    engine::SetActive(copy, true);
}

}  // namespace game
