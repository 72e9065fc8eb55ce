#pragma once
// The free-play song list, scene "FreePlayMode": one row per free-play song
// of the catalogue, with its picture, name, week and price and one of three
// button sets (bought: Play; affordable: lock, Unlock with the price, "Try 1
// Time"; not affordable: lock, out-of-coins with the price, "Try 1 Time").
//
// A played song's row shows its personal best (free play plays the
// "normal" chart).
//
// Only the rows in view, and a few either side, have objects: a handful of
// row objects is made once and moved to whatever rows the scroll brings into
// view, so the list costs the same at 18 songs as at thousands. Every row's
// button set is worked out for all rows when the list starts (with the
// balance read then) and kept; a row object shows the kept set of the row it
// is given. A row object is named after the free-play index it shows.
// The rows themselves are places in one list of records (FreePlayRows): the
// shipped songs' records are the catalogue's own, shared with the resource
// store, and sorting or filtering only reorders or thins the places.
//
// After the shipped songs come the player's own (library::SongCatalogue), by title:
// free, unlocked, with the difficulty they play at between two arrows (right
// harder, left easier, stopping at the ends) and their best at it. While the
// list is open the song folders are checked once a second of game time: a
// new song is listed, a removed one leaves, and the focus stays where it was.
//
// Every unlock is judged by the balance stored at the press and writes its
// flag and deduction together; after any change of the balance every row is
// brought up to date. A song without a stored price (added after the first
// run) takes its catalogue price, which is then stored. A "Try 1 Time" offer
// unlocks the song it was started for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/RowList.h"
#include "engine/Ui.h"
#include "menus/FreePlayRows.h"

namespace game {

// Free play always plays a song's "normal" chart (difficulty index 0).
inline constexpr int kFreePlayDifficulty = 0;

class FreePlaySongContainer;
class MenuManager;
class MenuNavigator;
class MenuNote;
class ScrollList;
class SongPreview;

class FreePlayMenuManager : public engine::Component, public engine::RowList {
public:
    engine::Ref<engine::UiText> coins_txt;
    engine::Ref<engine::GameObject> songContainerTemplate;
    // The rows, in list order: entry i is the song with free-play index i
    // until a sort or a filter reorders them (the records stay where they are).
    FreePlayRows listSongs;
    engine::Ref<engine::GameObject> loadingPnl;
    engine::Ref<engine::Animator> backgroundAnim;

    // Our own additions.
    engine::Ref<MenuManager> menuManager;  // its coin shop
    engine::Ref<MenuNote> note;
    engine::Ref<ScrollList> list;
    engine::Ref<MenuNavigator> navigator;  // a row holding its focus keeps its object, and its song when the list changes
    engine::Ref<engine::UiText> sort_txt;    // the order chosen, on SortButton
    engine::Ref<engine::UiText> search_txt;  // the filter typed, shown in place of the hint
    engine::Ref<engine::UiText> hint_txt;
    engine::Ref<SongPreview> preview;  // plays the focused row's song
    float rowSpacing = 150;  // reference pixels from one row to the next
    int rowsBeyondView = 2;  // rows built past each edge of the view
    float folderCheckSeconds = 1;  // game time between checks of the song folders

    void Start() override;
    void Update() override;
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
    // Plays the player's own song of that key at the difficulty chosen.
    void PlayPlayerSong(const std::string& key);
    // The player's songs' difficulty: one step harder (+1) or easier (-1).
    void StepPlayerDiff(int step);
    int PlayerDiff() const { return playerDiff_; }
    void BackButton();
    // Lists every row anew: the shipped songs and the catalogue's, in the
    // order chosen, the focus kept on its song.
    void ShowPlayerSongs();
    // The order of the rows: listed (the shipped songs by index, then the
    // player's by title), or every row by title, artist, tempo or
    // difficulty (the NORMAL chart's meter; our own charts: notes a second).
    enum class SongOrder { Listed, Title, Artist, Tempo, Difficulty };
    // Title, artist, tempo, difficulty, and round again.
    void SortButton();
    SongOrder Order() const { return order_; }
    // Shows only the songs whose title or artist holds `text` (case-blind;
    // "" shows all).
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return filter_; }
    // Escape and the back key: they close the search field when it is open,
    // clear a filter that is on, else go back.
    void BackOrClearFilter();
    // Opens the search field, or closes it (the filter stays): while it is
    // open the platform's text input is on (a phone shows its keyboard) and
    // what is typed there narrows the list, shown in Search_txt.
    void SearchButton();
    bool SearchOpen() const { return searchOpen_; }
    void OnDestroy() override;

    // The result of a "Try 1 Time" offer started for the song `songName`.
    void TryOneTimeCallback(const std::string& songName, bool val);
    // Brings every row's button set and the shown balance up to date: the
    // rows in view as the store has them, the others by the new balance.
    void RefreshRows();

    // The button set a row shows.
    enum class RowSet { Bought, Affordable, NotAffordable };
    struct RowState {
        RowSet set = RowSet::NotAffordable;
        std::int32_t price = 0;  // shown on the Unlock or out-of-coins button
    };

    // The price of a song in coins: the stored one, or (none stored) the
    // catalogue's, which is stored then.
    std::int32_t PriceOf(const data::FreePlaySong& song);
    bool CountingDown() const { return static_cast<bool>(countDown_); }

    // The kept button set of the row at `position` (in list order).
    const RowState& StateOf(size_t position) const { return states_.at(position); }
    // The row at `position` brought into view; its widgets (null when there
    // is no such row or no template).
    FreePlaySongContainer* ShowRowAt(size_t position);
    // The row's widgets when it has an object now, else null.
    FreePlaySongContainer* BuiltRow(size_t position) const;
    // Row objects made (the ones in use and the spare ones).
    size_t RowObjects() const { return pool_.size(); }
    // Builds the rows that the scroll offset brings into view.
    void ShowRowsInView();
    // A player's song of only audio: Progress_txt in its best's place while it is charted.
    void ShowCharting(FreePlaySongContainer& widgets, float progress);
    void ShowChartingRows();

    // engine::RowList: rows are named by their free-play index.
    int RowCount() const override { return static_cast<int>(listSongs.size()); }
    engine::GameObject* RowParent() const override;
    bool ShowRow(const std::string& name) override;

private:
    // A row object and the row it shows (-1: none, free for another).
    struct RowObject {
        engine::Ref<engine::GameObject> object;
        engine::Ref<FreePlaySongContainer> widgets;
        engine::Ref<engine::GameObject> indexMarker, weekMarker;
        long position = -1;
    };
    std::vector<RowState> states_;
    std::vector<RowObject> pool_;
    float templateTop_ = 0, rowHeight_ = 0;  // the template's anchored y and height
    bool chartingShown_ = false;  // a row showed CHARTING in the last frame
    long shownFirst_ = 0, shownLast_ = -1;   // the rows with objects after the last ShowRowsInView
    long playing_ = -1;                      // the row whose Play was pressed
    engine::RoutineId countDown_;
    bool loading_ = false;
    int playerDiff_ = 0;  // 0 normal, 1 easy, 2 hard
    SongOrder order_ = SongOrder::Listed;
    double sinceCheck_ = 0;
    // The shipped songs are the first records of listSongs, in index order;
    // the player's own come after them.
    size_t shippedCount_ = 0;
    // The shipped songs' tempo and difficulty, by record, for the list's
    // orders: read from their charts the first time an order needs them.
    struct OrderKeys {
        double tempo = 0, difficulty = 0;
    };
    std::vector<OrderKeys> shippedKeys_;
    double TempoOf(std::uint32_t record) const;
    double DifficultyOf(std::uint32_t record) const;
    std::string filter_;
    bool searchOpen_ = false;
    void ShowSearch();
    long filterFrame_ = -1;
    bool filterWasOn_ = false;
    void ReadFilterKeys();
    // The song of the row a control lies in, or null.
    FreePlayRows::Record SongOfRowHolding(const engine::GameObject* control) const;
    void ChoosePreviewSong();
    std::string previewFocus_;                     // the focused row's song when last looked
    FreePlayRows::Record previewSong_;  // the song the preview plays: the row focused or pressed last
    void SortSongs();
    void ReadShippedCharts();
    // The row of the shipped song of that name, or -1.
    long RowNamed(const std::string& name) const;
    RowState StateFor(const data::FreePlaySong& song, std::int32_t balance);
    void RereadRow(long position);
    void ShowState(FreePlaySongContainer& row, const RowState& state);
    RowObject* MakeRowObject();
    void Bind(RowObject& row, long position);
    void BindRow(FreePlaySongContainer& widgets, const FreePlayRows::Record& record,
                 engine::Ref<engine::GameObject> weekMarker, engine::Ref<engine::GameObject> indexMarker);
    void load_();
    engine::Routine waitThenLoadScene();
    engine::Routine waitThenDecreaseCoin(std::int32_t start, std::int32_t price);
};

// The free-play songs of the catalogue in index order: the records
// "Freeplay/1" onwards, one per chart of "Freeplay/AllFreePlaySongs"
// (a missing record is left out, with one log line). They are the
// resource store's own records, shared, not copies.
std::vector<FreePlayRows::Record> LoadFreePlaySongs();

// A row's best line: "BEST 97.50 %", or "" when the song has not been played
// at that difficulty (free play's, unless said).
std::string FreePlayBestText(const std::string& songName, int diff = kFreePlayDifficulty);

// The player's own songs of the catalogue as free-play records, by title.
std::vector<data::FreePlaySong> PlayerSongRecords();

}  // namespace game
