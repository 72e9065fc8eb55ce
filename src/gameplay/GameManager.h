#pragma once
// The controller of the game scene: reads what the menus handed over, builds
// the stage, starts the music and the scheduler, runs the bar every frame and
// decides the song. It is also the scene's blackboard: every gameplay
// component reaches the shared state through GameManager::instance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace library {
struct SongRecord;
}

namespace game {

class ArrowSpawner;
class ArrowTopFixed;
class CameraCtrl;
class CustomEvents;
class OutputCompliment;
class Player2;
class SongClock;
class SongSummary;
class SongReader;
class UiManager;

class GameManager : public engine::Component {
public:
    // Class-wide.
    static engine::Ref<GameManager> instance;
    static std::int32_t actualSong;

    // Scene configuration.
    bool isEdited = false;
    std::string charName;
    std::string bfName;
    std::string backgroundName;
    engine::Ref<CustomEvents> customEvents;
    engine::Ref<CameraCtrl> cameraCtrl;
    engine::Ref<UiManager> uiManager;
    engine::Ref<engine::GameObject> arrowsLastPos;
    engine::Ref<Player2> player2;
    engine::Ref<ArrowTopFixed> left, right, up, down;
    engine::Ref<SongReader> songReader;
    engine::Ref<engine::AudioSource> instMusic;
    engine::Ref<engine::AudioSource> voices;
    std::shared_ptr<const data::AllFreePlaySongs> freeplaySongsData;
    engine::Ref<engine::GameObject> backgroundsParent, bfParent, playerParent;
    engine::Ref<engine::GameObject> outputObj;                 // the judgement popup template
    engine::Ref<OutputCompliment> oc;                          // its three pictures
    engine::Ref<engine::SpriteRenderer> complimentDisplay;     // the template's picture display
    engine::Ref<SongClock> songClock;                          // the notes' clock, on the music
    engine::Ref<SongSummary> songSummary;                      // accuracy, combo, personal best

    // Run-time state.
    float score = 0.5f;
    bool stopGame = false;
    bool gameStarted = false;
    std::int32_t actualWeekIndex = 0;
    std::shared_ptr<const data::Week> actualWeek;
    engine::Ref<ArrowSpawner> arrowSpawner;
    engine::Ref<engine::GameObject> newBf_;
    engine::Ref<engine::Animator> playerAnim;
    std::int32_t totalClicked = 0, totalMissed = 0, perfectShot = 0, goodShot = 0, badShot = 0;
    std::string cmp;

    // Host calls.
    void Awake() override;
    void Start() override;
    void Update() override;

    engine::Routine WaitFewSecThenStartGame();
    void Starting();
    void SetupWeek();
    void SetupFreePlayMode();
    // Free play of the player's own song "@freeplay/songKey" names, on week
    // 0's stage.
    void SetupPlayerSong();
    void SetupCharacters();
    void SetupCharacters(const std::string& characterName);
    void StartGame();
    void ShowYouWinPanel();
    void ShowYouLosePanel();
    // Story mode: the next song at once. Free play: after a rewarded video;
    // false when no video can be shown now.
    bool PlayNext();
    void NextLevelForFreePlayCallBack(bool val);
    void ReplayButton();
    // The song of this scene again from its start, at once and with no
    // advert: the song it leaves is neither decided nor paid (one already
    // decided has been paid when its panel opened).
    void RetrySong();
    void LoadMenu();
    bool Claim();
    void ClaimCallback(bool val);
    void PauseGame();
    void ResumeGame();

    // Judgement (the lanes' side of the game manager).
    void IncreaseScore();
    void DecreaseScore();
    void ShowCompliment();
    void SpawnCompliment();

    // True when the song could not be set up (a record, list position,
    // chart, track or stage piece was missing or unreadable): nothing plays
    // in this scene, and the screen says why.
    bool SetupFailed() const { return setupFailed; }
    // True once the song has been decided, won or lost.
    bool Ended() const { return ended; }
    // True while a player's own song plays; its display name.
    bool PlayingPlayerSong() const { return playerSong_; }
    // How late the music starts after the song (s).
    double MusicLeadIn() const { return musicLeadIn_; }
    // The song times (ms) the opponent dances at, a pose a beat in turn,
    // when the song has no opponent of its own (a simfile).
    const std::vector<float>& DanceBeats() const { return danceBeatsMs_; }

private:
    bool updatedEnabled = false;
    bool claimed = false;
    std::string songName;
    bool setupFailed = false;
    bool ended = false;
    bool setUp = false;  // Starting has set the song up
    bool playerSong_ = false;
    double musicLeadIn_ = 0;
    bool musicPending_ = false;  // the music starts later than the song
    std::vector<float> danceBeatsMs_;  // a simfile song: the opponent's beats
    // A player's song of only audio with no charts yet (the scene started
    // on it directly): charted before the song can start, the loading panel
    // saying how far. True once there is nothing to wait for: it has its
    // charts, or it cannot have them (`chartingFailed_` says why).
    bool SongCharted();
    std::shared_ptr<library::SongRecord> chartingSong_;
    std::string chartingFailed_;
    engine::Routine waitThenStartMusic();
    engine::Routine waitThenDanceOnTheBeat();
    std::int32_t playedSong_ = -1;  // story mode: the week's song this scene plays
    void StopAllPendingWork();
    void FailSetup(const std::string& why);
    bool LoadChart();
    bool SetTracks(const data::ClipRef& inst, const data::ClipRef& voice);
    // The tracks of the song the hand-over keys name, made ahead (see Start).
    std::vector<std::shared_ptr<const engine::AudioClip>> preparedTracks_;
    void PrepareTracks();
    bool TracksReady() const;
    bool SetupStage();
    // False when no video can be shown now.
    bool ShowRewardedVideo(void (GameManager::*callBack)(bool));
};

}  // namespace game
