#pragma once
// The free-play song list, scene "FreePlayMode": one row per free-play song
// of the catalogue, with its picture, name, week and price and one of three
// button sets (bought: Play; affordable: lock, Unlock with the price, "Try 1
// Time"; not affordable: lock, out-of-coins with the price, "Try 1 Time").
//
// A played song's row shows its personal best (free play plays the
// "normal" chart).
//
// Every unlock is judged by the balance stored at the press and writes its
// flag and deduction together; after any change of the balance every row is
// brought up to date. A song without a stored price (added after the first
// run) takes its catalogue price, which is then stored. A "Try 1 Time" offer
// unlocks the song it was started for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// Free play always plays a song's "normal" chart (difficulty index 0).
inline constexpr int kFreePlayDifficulty = 0;

class FreePlaySongContainer;
class MenuManager;
class MenuNote;
class ScrollList;

class FreePlayMenuManager : public engine::Component {
public:
    engine::Ref<engine::UiText> coins_txt;
    engine::Ref<engine::GameObject> songContainerTemplate;
    // Entry i is the song with free-play index i.
    std::vector<data::FreePlaySong> listSongs;
    engine::Ref<engine::GameObject> loadingPnl;
    engine::Ref<engine::Animator> backgroundAnim;

    // Our own additions.
    engine::Ref<MenuManager> menuManager;  // its coin shop
    engine::Ref<MenuNote> note;
    engine::Ref<ScrollList> list;
    float rowSpacing = 150;  // reference pixels from one row to the next

    void Start() override;
    // Gives the focus to the row of the song with this free-play index.
    void FocusSong(int freePlayIndex);

    void SetupContent();
    void LoadPrices();

    // Bound to each row's controls. `name` is the row's song-name widget;
    // `obj` the row's "week" or "index" marker.
    void UnlockSong(engine::UiText& name);
    void WatchOnetimeToUnlockSong(engine::UiText& name);
    void OutOfCoins();
    void SaveWeek(engine::GameObject& obj);
    void PlaySong(engine::GameObject& obj);
    void BackButton();

    // The result of a "Try 1 Time" offer started for the song `songName`.
    void TryOneTimeCallback(const std::string& songName, bool val);
    // Brings every row's button set and the shown balance up to date.
    void RefreshRows();

    // The price of a song in coins: the stored one, or (none stored) the
    // catalogue's, which is stored then.
    std::int32_t PriceOf(const data::FreePlaySong& song);
    // The rows built, in list order.
    const std::vector<engine::Ref<FreePlaySongContainer>>& Rows() const { return rows_; }
    bool CountingDown() const { return static_cast<bool>(countDown_); }

private:
    std::vector<engine::Ref<FreePlaySongContainer>> rows_;
    engine::RoutineId countDown_;
    bool loading_ = false;
    const data::FreePlaySong* SongNamed(const std::string& name) const;
    void SetupRow(FreePlaySongContainer& row, const data::FreePlaySong& song, std::int32_t balance);
    void BindRow(FreePlaySongContainer& widgets, engine::Ref<engine::GameObject> weekMarker,
                 engine::Ref<engine::GameObject> indexMarker);
    void load_();
    engine::Routine waitThenLoadScene();
    engine::Routine waitThenDecreaseCoin(std::int32_t start, std::int32_t price);
};

// The free-play songs of the catalogue in index order: the records
// "Freeplay/1" onwards, one per chart of "Freeplay/AllFreePlaySongs"
// (a missing record ends the list, with one log line).
std::vector<data::FreePlaySong> LoadFreePlaySongs();

// A row's best line: "BEST 97.50 %", or "" when the song has not been played
// in free play's difficulty.
std::string FreePlayBestText(const std::string& songName);

}  // namespace game
