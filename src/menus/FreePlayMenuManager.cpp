#include "menus/FreePlayMenuManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "data/PlayerSettings.h"
#include "data/Progress.h"
#include "data/SceneNames.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Store.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "gameplay/SongSummary.h"
#include "library/SongLibrary.h"
#include "menus/FreePlaySongContainer.h"
#include "menus/LinkFollower.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "menus/MenuServices.h"
#include "menus/ScrollList.h"
#include "menus/SongPreview.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}

bool IsInside(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

bool WholeNumber(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The object of a copy that stands where `target` stands in the template
// (by child positions); `target` itself when it lies outside the template.
engine::GameObject* Counterpart(const engine::GameObject& tmpl, engine::GameObject& copy, engine::GameObject* target) {
    if (!target) return nullptr;
    std::vector<size_t> path;
    const engine::GameObject* o = target;
    for (; o && o != &tmpl; o = o->Parent()) {
        const engine::GameObject* parent = o->Parent();
        if (!parent) return target;
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (&parent->GetChild(i) == o) path.push_back(i);
    }
    if (!o) return target;
    engine::GameObject* at = &copy;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (*it >= at->ChildCount()) return nullptr;
        at = &at->GetChild(*it);
    }
    return at;
}

template <class T>
void Remap(const engine::GameObject& tmpl, engine::GameObject& copy, engine::Ref<T>& ref) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        ref = engine::Ref<T>(Counterpart(tmpl, copy, ref.get()));
    } else {
        engine::GameObject* o = ref ? Counterpart(tmpl, copy, &ref->gameObject()) : nullptr;
        ref = engine::Ref<T>(o ? o->template Get<T>() : nullptr);
    }
}

// The row's widgets point into the template after copying: point them into the copy.
void RemapRow(const engine::GameObject& tmpl, engine::GameObject& copy, FreePlaySongContainer& row) {
    Remap(tmpl, copy, row.unlockBtn);
    Remap(tmpl, copy, row.playBnt);
    Remap(tmpl, copy, row.outofcoinsBtn);
    Remap(tmpl, copy, row.tryOneTimeBtn);
    Remap(tmpl, copy, row.unlockBtn_price);
    Remap(tmpl, copy, row.outofcoinsBtn_price);
    Remap(tmpl, copy, row.songName);
    Remap(tmpl, copy, row.lockImg);
    Remap(tmpl, copy, row.playerLogo);
    Remap(tmpl, copy, row.weekLabel);
    Remap(tmpl, copy, row.bestLabel);
    Remap(tmpl, copy, row.diffLeftBtn);
    Remap(tmpl, copy, row.diffRightBtn);
    Remap(tmpl, copy, row.diffLabel);
    Remap(tmpl, copy, row.progressLabel);
}

// The difficulties as the arrows lay them out, left to right; the stored
// value stays 0 normal, 1 easy, 2 hard.
constexpr int kDiffsLeftToRight[3] = {1, 0, 2};
constexpr const char* kDiffNames[3] = {"NORMAL", "EASY", "HARD"};

int DiffPlace(int diff) {
    for (int i = 0; i < 3; ++i)
        if (kDiffsLeftToRight[i] == diff) return i;
    return 1;
}

void OnClick(engine::GameObject* button, const std::string& operation, std::function<void()> call) {
    if (!button) return;
    if (auto* b = button->Get<engine::UiButton>()) {
        b->onClick = {std::move(call)};
        b->operation = operation;
    }
}

}  // namespace

std::vector<FreePlayRows::Record> LoadFreePlaySongs() {
    std::vector<FreePlayRows::Record> songs;
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    const size_t count = all ? all->listSongData.size() : 0;
    songs.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto song = engine::Resources::Load<data::FreePlaySong>("Freeplay/" + std::to_string(i + 1));
        if (!song) continue;  // the store logged the missing or refused record
        songs.push_back(std::move(song));  // its index (i) was set when it was read
    }
    return songs;
}

std::string FreePlayBestText(const std::string& songName, int diff) {
    const int best = settings::ReadPersonalBest(songName, diff);
    return best < 0 ? "" : "BEST " + AccuracyText(best);
}

// The picture of a player's song row (the shipped content has it; a
// content without it shows the row without a picture).
constexpr std::string_view kPlayerSongPicture = "Pictures/Weeks/Emblem0";

std::vector<data::FreePlaySong> PlayerSongRecords() {
    std::vector<data::FreePlaySong> out;
    for (const library::SongRecord& song : library::SongCatalogue::Get().Songs()) {
        data::FreePlaySong record;
        record.songNames = library::DisplayTitle(song, library::GameFontShows);
        // Under the title: the tempo and the artist (the line may cut a long name short).
        const std::string artist = library::DisplayArtist(song, library::GameFontShows);
        const std::string tempo = library::TempoText(song);
        record.artist = artist.empty() ? tempo : tempo.empty() ? artist : tempo + " \xc2\xb7 " + artist;
        record.songKey = song.key;
        record.sortArtist = artist;
        record.tempo = song.bpmLow;
        record.difficulty = song.difficulty;
        // Played on week 0's stage: its emblem is the song's picture.
        record.playerLogos = data::PictureRef(std::string(kPlayerSongPicture));
        out.push_back(std::move(record));
    }
    // By title, case-blind (the folders' order among equal titles).
    std::stable_sort(out.begin(), out.end(), [](const data::FreePlaySong& a, const data::FreePlaySong& b) {
        return library::Lower(a.songNames) < library::Lower(b.songNames);
    });
    // Their rows are named 18, 19, ... in that order.
    for (size_t k = 0; k < out.size(); ++k) out[k].index = library::kPlayerSongIndex + static_cast<int>(k);
    return out;
}

void FreePlayMenuManager::Start() {
    LoadPrices();
    if (coins_txt) coins_txt->text = std::to_string(menus::Balance());
    // The difficulty of the player's song played last, else NORMAL.
    const int lastDiff = engine::Store::GetInt(data::keys::diff.name);
    if (engine::Store::GetInt(data::keys::freeplaysong.name) == library::kPlayerSongIndex && lastDiff >= 0 &&
        lastDiff <= 2)
        playerDiff_ = lastDiff;
    // The player's songs: what the last scan found, and a check now (a
    // scan within the frame lists them at once).
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    catalogue.Refresh();
    catalogue.Poll();
    std::vector<FreePlayRows::Record> records;
    records.reserve(listSongs.Records().size());
    for (const FreePlayRows::Record& song : listSongs.Records())
        if (song && !song->PlayersOwn()) records.push_back(song);
    shippedCount_ = records.size();
    for (data::FreePlaySong& song : PlayerSongRecords())
        records.push_back(std::make_shared<const data::FreePlaySong>(std::move(song)));
    listSongs = std::move(records);
    SetupContent();
    // Opened by a link to a song (a house advert's PLAY NOW): its row has the focus.
    if (std::optional<int> song = links::TakeSong()) FocusSong(*song);
}

void FreePlayMenuManager::FocusSong(int freePlayIndex) {
    MenuNavigator* nav = navigator ? navigator.get() : engine::FindObjectOfType<MenuNavigator>();
    if (!nav) return;
    for (size_t p = 0; p < listSongs.size(); ++p) {
        const int index = listSongs[p].index >= 0 ? listSongs[p].index : static_cast<int>(p);
        if (index != freePlayIndex) continue;
        FreePlaySongContainer* row = ShowRowAt(p);  // scrolled into view, with its object
        if (!row) return;
        for (engine::GameObject* control : nav->Pressable())
            for (const engine::GameObject* o = control; o; o = o->Parent())
                if (o == &row->gameObject()) {
                    nav->Focus(*control);
                    return;
                }
        return;
    }
}

void FreePlayMenuManager::Update() {
    ReadFilterKeys();
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    sinceCheck_ += engine::Time::DeltaTime();
    if (sinceCheck_ >= folderCheckSeconds) {
        sinceCheck_ = 0;
        catalogue.Refresh();
    }
    if (catalogue.Poll() && !loading_) ShowPlayerSongs();  // a song starting keeps its rows
    ShowChartingRows();  // how far a song of only audio is charted
    ChoosePreviewSong();
    if (preview) preview->Want(loading_ || !previewSong_ ? nullptr : previewSong_.get());
}

FreePlayRows::Record FreePlayMenuManager::SongOfRowHolding(const engine::GameObject* control) const {
    if (!control) return nullptr;
    for (const RowObject& row : pool_)
        if (row.position >= 0 && static_cast<size_t>(row.position) < listSongs.size() && row.object &&
            IsInside(control, *row.object))
            return listSongs.Records()[listSongs.RecordOf(static_cast<size_t>(row.position))];
    return nullptr;
}

// The preview follows the row the focus moves to and the row last touched,
// whichever came last.
void FreePlayMenuManager::ChoosePreviewSong() {
    FreePlayRows::Record focused = SongOfRowHolding(navigator ? navigator->Focused() : nullptr);
    const std::string focusedId = !focused ? "" : focused->PlayersOwn() ? focused->songKey : "=" + focused->songNames;
    if (focusedId != previewFocus_) {
        previewFocus_ = focusedId;
        if (focused) previewSong_ = std::move(focused);
    }
}

// Only while "runForFirstTime" reads 0: every song's price and lock, then
// the mark, as one change.
void FreePlayMenuManager::LoadPrices() {
    std::vector<data::SongPrice> prices;
    for (const auto& song : listSongs)
        if (!song.PlayersOwn()) prices.push_back({song.songNames, song.price});
    engine::Store::Update([&](platform::KeyValueStore& keys) { data::RunFreePlayFirstRun(keys, prices); });
}

std::int32_t FreePlayMenuManager::PriceOf(const data::FreePlaySong& song) {
    std::int32_t stored = engine::Store::GetInt(data::keys::SongPrice(song.songNames));
    return stored > 0 ? stored : song.price;  // none stored, or one below 0: the catalogue's
}

void FreePlayMenuManager::SetupContent() {
    if (!songContainerTemplate) return;
    engine::GameObject& tmpl = *songContainerTemplate;
    if (auto* rect = tmpl.Get<engine::UiRect>()) {
        templateTop_ = rect->anchoredPosition.y;
        rowHeight_ = rect->sizeDelta.y;
    }
    // Every row's button set now, with the balance read once: a row scrolled
    // into view later shows the set it had when the list opened.
    const std::int32_t balance = menus::Balance();
    states_.clear();
    states_.reserve(listSongs.size());
    for (const data::FreePlaySong& song : listSongs) states_.push_back(StateFor(song, balance));
    tmpl.SetActive(false);
    if (list) {
        engine::Ref<FreePlayMenuManager> self(this);
        list->onScroll = [self] {
            if (self) self->ShowRowsInView();
        };
        list->contentHeight = static_cast<float>(listSongs.size()) * rowSpacing;
        list->SetOffset(list->Offset());  // and the rows in view with it
    } else {
        ShowRowsInView();
    }
}

void FreePlayMenuManager::ShowPlayerSongs() {
    if (!songContainerTemplate) return;
    // The focus: the song of its row (its key, or a shipped song's name) and the control's name.
    auto songId = [](const data::FreePlaySong& song) { return song.PlayersOwn() ? song.songKey : "=" + song.songNames; };
    std::string focusSong, focusControl;
    if (navigator)
        if (engine::GameObject* focused = navigator->Focused())
            for (const RowObject& row : pool_)
                if (row.position >= 0 && static_cast<size_t>(row.position) < listSongs.size() && row.object &&
                    IsInside(focused, *row.object)) {
                    focusSong = songId(listSongs[static_cast<size_t>(row.position)]);
                    focusControl = focused->Name();
                }
    if (order_ == SongOrder::Tempo || order_ == SongOrder::Difficulty) ReadShippedCharts();
    // The shipped records stay; the player's are made again from the catalogue.
    std::vector<FreePlayRows::Record> own;
    for (data::FreePlaySong& song : PlayerSongRecords())
        own.push_back(std::make_shared<const data::FreePlaySong>(std::move(song)));
    listSongs.ReplaceFrom(shippedCount_, std::move(own));
    // Only what the filter finds, in its title or artist.
    const std::string want = library::Lower(filter_);
    const std::vector<FreePlayRows::Record>& records = listSongs.Records();
    std::vector<std::uint32_t>& rows = listSongs.Rows();
    rows.reserve(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        const data::FreePlaySong& song = *records[r];
        if (want.empty() || library::Lower(song.songNames).find(want) != std::string::npos ||
            library::Lower(song.sortArtist).find(want) != std::string::npos)
            rows.push_back(static_cast<std::uint32_t>(r));
    }
    SortSongs();
    // Every row's button set again, and every row object free for the rows now in view.
    const std::int32_t balance = menus::Balance();
    states_.clear();
    states_.reserve(listSongs.size());
    for (const data::FreePlaySong& song : listSongs) states_.push_back(StateFor(song, balance));
    for (RowObject& row : pool_) {
        row.position = -1;
        SetActive(row.object, false);
    }
    shownFirst_ = 0;
    shownLast_ = -1;
    playing_ = -1;
    if (list) {
        list->contentHeight = static_cast<float>(listSongs.size()) * rowSpacing;
        list->SetOffset(list->Offset());  // and the rows in view with it
    }
    ShowRowsInView();
    if (!navigator || focusSong.empty()) return;
    for (size_t p = 0; p < listSongs.size(); ++p) {
        if (songId(listSongs[p]) != focusSong) continue;
        FreePlaySongContainer* row = ShowRowAt(p);
        if (!row) break;
        if (engine::GameObject* control = row->gameObject().Find(focusControl)) navigator->Focus(*control);
        else if (row->playBnt) navigator->Focus(*row->playBnt);
        break;
    }
}

namespace {
const char* const kOrderNames[] = {"SORT", "TITLE", "ARTIST", "TEMPO", "DIFFICULTY"};
}

// Letters and digits typed narrow the list by title and artist; while a
// filter is on, Backspace takes its last character back and Escape clears
// it (and neither goes back). Read once a frame, by whichever asks first.
void FreePlayMenuManager::ReadFilterKeys() {
    using engine::Key;
    const long frame = engine::Time::FrameCount();
    if (filterFrame_ == frame) return;
    filterFrame_ = frame;
    filterWasOn_ = !filter_.empty();
    if (loading_) return;
    // A panel over the list (the coin shop) takes the keys.
    if (navigator)
        for (const MenuNavigator::Panel& p : navigator->panels)
            if (p.panel && p.panel->ActiveInHierarchy()) {
                filterWasOn_ = false;
                return;
            }
    const std::string before = filter_;
    if (searchOpen_) {
        // The field takes what the text input types (not the keys, which a
        // desktop reports as well); Escape closes it.
        filterWasOn_ = true;
        filter_ += engine::Input::TypedText();
        if (engine::Input::GetKeyDown(Key::Backspace) && !filter_.empty()) {
            // A whole character of UTF-8: its continuation bytes, then its lead.
            while (!filter_.empty() && (static_cast<unsigned char>(filter_.back()) & 0xC0) == 0x80) filter_.pop_back();
            if (!filter_.empty()) filter_.pop_back();
        }
        if (engine::Input::GetKeyDown(Key::Escape)) SearchButton();
        if (filter_ != before) SetFilter(filter_);
        return;
    }
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Num9); ++k) {
        const Key key = static_cast<Key>(k);
        if (!engine::Input::GetKeyDown(key)) continue;
        const std::string_view name = engine::KeyName(key);
        if (name.size() == 1) filter_ += static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    if (engine::Input::GetKeyDown(Key::P)) filter_ += 'p';  // P sits apart from the other letters
    if (filterWasOn_ && engine::Input::GetKeyDown(Key::Backspace) && !filter_.empty()) filter_.pop_back();
    if (filterWasOn_ && engine::Input::GetKeyDown(Key::Escape)) filter_.clear();
    if (filter_ != before) SetFilter(filter_);
}

void FreePlayMenuManager::SetFilter(const std::string& text) {
    filter_ = library::Lower(text);
    ShowSearch();
    ShowPlayerSongs();
}

// The filter in place of the hint while one is on or the field is open (with a cursor).
void FreePlayMenuManager::ShowSearch() {
    const bool shown = searchOpen_ || !filter_.empty();
    if (search_txt) {
        search_txt->text = "FIND: " + filter_ + (searchOpen_ ? "_" : "");
        SetActive(engine::Ref<engine::GameObject>(&search_txt->gameObject()), shown);
    }
    if (hint_txt) SetActive(engine::Ref<engine::GameObject>(&hint_txt->gameObject()), !shown);
}

void FreePlayMenuManager::SearchButton() {
    if (loading_ && !searchOpen_) return;
    searchOpen_ = !searchOpen_;
    if (searchOpen_) engine::Input::StartTextInput();
    else engine::Input::StopTextInput();
    ShowSearch();
}

void FreePlayMenuManager::OnDestroy() {
    if (searchOpen_) engine::Input::StopTextInput();
    // A song being charted is charted again at the next visit; a song
    // played meanwhile plays without a worker beside it.
    library::SongCatalogue::Get().StopCharting();
}

void FreePlayMenuManager::BackOrClearFilter() {
    ReadFilterKeys();
    if (filterWasOn_) return;  // the key changed the filter
    BackButton();
}

void FreePlayMenuManager::SortButton() {
    // Title, artist, tempo, difficulty, and round again.
    order_ = order_ == SongOrder::Difficulty ? SongOrder::Title : static_cast<SongOrder>(static_cast<int>(order_) + 1);
    if (sort_txt) sort_txt->text = kOrderNames[static_cast<int>(order_)];
    ShowPlayerSongs();
}

// The listed order (the shipped songs by index, then the player's by
// title), or every row by the key chosen, the listed order among equals.
void FreePlayMenuManager::SortSongs() {
    const std::vector<FreePlayRows::Record>& records = listSongs.Records();
    std::vector<std::uint32_t>& rows = listSongs.Rows();
    auto listed = [&records](std::uint32_t ra, std::uint32_t rb) {
        const data::FreePlaySong &a = *records[ra], &b = *records[rb];
        if (a.PlayersOwn() != b.PlayersOwn()) return !a.PlayersOwn();
        if (!a.PlayersOwn()) return a.index < b.index;
        return library::Lower(a.songNames) < library::Lower(b.songNames);
    };
    std::stable_sort(rows.begin(), rows.end(), listed);
    if (order_ == SongOrder::Listed) return;
    const SongOrder order = order_;
    std::stable_sort(rows.begin(), rows.end(), [this, &records, order](std::uint32_t ra, std::uint32_t rb) {
        const data::FreePlaySong &a = *records[ra], &b = *records[rb];
        switch (order) {
            case SongOrder::Title: return library::Lower(a.songNames) < library::Lower(b.songNames);
            case SongOrder::Artist: return library::Lower(a.sortArtist) < library::Lower(b.sortArtist);
            case SongOrder::Tempo: return TempoOf(ra) < TempoOf(rb);
            default: return DifficultyOf(ra) < DifficultyOf(rb);
        }
    });
}

double FreePlayMenuManager::TempoOf(std::uint32_t record) const {
    return record < shippedKeys_.size() ? shippedKeys_[record].tempo : listSongs.Records()[record]->tempo;
}

double FreePlayMenuManager::DifficultyOf(std::uint32_t record) const {
    return record < shippedKeys_.size() ? shippedKeys_[record].difficulty : listSongs.Records()[record]->difficulty;
}

// The shipped songs' tempo and difficulty, from their NORMAL charts, read
// the first time a sort needs them.
void FreePlayMenuManager::ReadShippedCharts() {
    if (shippedKeys_.size() == shippedCount_) return;
    shippedKeys_.assign(shippedCount_, OrderKeys{});
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    for (size_t r = 0; r < shippedCount_; ++r) {
        const data::FreePlaySong& song = *listSongs.Records()[r];
        shippedKeys_[r] = {song.tempo, song.difficulty};
        if (!all || song.index < 0 || static_cast<size_t>(song.index) >= all->listSongData.size())
            continue;
        auto text = all->listSongData[static_cast<size_t>(song.index)].Get();
        auto root = text ? data::ReadChart(text->text) : std::nullopt;
        if (!root || !root->song) continue;
        shippedKeys_[r] = {static_cast<double>(root->song->bpm), library::NotesPerSecond(*root->song)};
    }
}

FreePlayMenuManager::RowState FreePlayMenuManager::StateFor(const data::FreePlaySong& song, std::int32_t balance) {
    if (song.PlayersOwn()) return {RowSet::Bought, 0};  // the player's own: free and unlocked
    if (engine::Store::GetInt(data::keys::SongUnlocked(song.songNames)) == 1) return {RowSet::Bought, 0};
    const std::int32_t price = PriceOf(song);
    // Strictly: an equal balance is not enough.
    return {price < balance ? RowSet::Affordable : RowSet::NotAffordable, price};
}

void FreePlayMenuManager::ShowState(FreePlaySongContainer& row, const RowState& state) {
    if (state.set == RowSet::Bought) {
        SetActive(row.unlockBtn, false);
        SetActive(row.playBnt, true);
        SetActive(row.outofcoinsBtn, false);
        SetActive(row.tryOneTimeBtn, false);
        SetActive(row.lockImg, false);
        return;
    }
    SetActive(row.lockImg, true);
    const bool affordable = state.set == RowSet::Affordable;
    SetActive(row.unlockBtn, affordable);
    SetActive(row.outofcoinsBtn, !affordable);
    if (affordable && row.unlockBtn_price) row.unlockBtn_price->text = std::to_string(state.price);
    if (!affordable && row.outofcoinsBtn_price) row.outofcoinsBtn_price->text = std::to_string(state.price);
    SetActive(row.playBnt, false);
    SetActive(row.tryOneTimeBtn, true);
}

FreePlayMenuManager::RowObject* FreePlayMenuManager::MakeRowObject() {
    if (!songContainerTemplate) return nullptr;
    engine::GameObject& tmpl = *songContainerTemplate;
    engine::GameObject& copy = engine::Instantiate(tmpl, tmpl.Parent());
    copy.SetActive(true);
    auto* widgets = copy.Get<FreePlaySongContainer>();
    if (!widgets) {
        engine::Destroy(copy);
        return nullptr;
    }
    RemapRow(tmpl, copy, *widgets);
    RowObject row;
    row.object = copy;
    row.widgets = *widgets;
    row.indexMarker = engine::Ref<engine::GameObject>(copy.Find("index"));
    row.weekMarker = engine::Ref<engine::GameObject>(copy.Find("week"));
    pool_.push_back(row);
    return &pool_.back();
}

void FreePlayMenuManager::Bind(RowObject& row, long position) {
    row.position = position;
    engine::GameObject* copy = row.object.get();
    FreePlaySongContainer* widgets = row.widgets.get();
    if (!copy || !widgets) return;
    const data::FreePlaySong& song = listSongs[static_cast<size_t>(position)];
    const bool own = song.PlayersOwn();
    // Named after its free-play index, which a left-out song does not shift;
    // the player's songs from 18 on, by title.
    const int freePlayIndex = song.index >= 0 ? song.index : static_cast<int>(position);
    copy->SetName(std::to_string(freePlayIndex));
    if (auto* rect = copy->Get<engine::UiRect>())
        rect->anchoredPosition.y = templateTop_ - static_cast<float>(position) * rowSpacing;
    if (widgets->songName) widgets->songName->text = song.songNames;
    if (widgets->playerLogo) {
        // A player's song without a picture shows none (not an empty frame),
        // and says nothing of it.
        widgets->playerLogo->sprite = !own                       ? song.playerLogos.Get()
                                      : song.playerLogos.Empty() ? nullptr
                                                                 : engine::Resources::Preload<engine::Sprite>(
                                                                       song.playerLogos.Path());
        // A row object moves between shipped songs and the player's: the
        // picture shows again for a shipped one.
        engine::GameObject& logo = widgets->playerLogo->gameObject();
        const bool showLogo = !own || widgets->playerLogo->sprite != nullptr;
        if (logo.ActiveSelf() != showLogo) logo.SetActive(showLogo);
    }
    if (widgets->weekLabel) widgets->weekLabel->text = own ? song.artist : "WEEK " + std::to_string(song.week);
    if (widgets->bestLabel)
        widgets->bestLabel->text = own ? FreePlayBestText(song.songKey, playerDiff_)
                                       : FreePlayBestText(song.songNames, kFreePlayDifficulty);
    ShowCharting(*widgets, own ? library::SongCatalogue::Get().ChartingProgress(song.songKey) : -1.0f);
    SetActive(widgets->diffLeftBtn, own);
    SetActive(widgets->diffRightBtn, own);
    if (widgets->diffLabel) {
        widgets->diffLabel->text = own ? kDiffNames[playerDiff_] : "";
        SetActive(engine::Ref<engine::GameObject>(&widgets->diffLabel->gameObject()), own);
    }
    if (row.indexMarker) row.indexMarker->SetName(std::to_string(freePlayIndex));
    if (row.weekMarker) row.weekMarker->SetName(std::to_string(song.week));
    ShowState(*widgets, states_[static_cast<size_t>(position)]);
    // Only the row being started pulses its Play button.
    if (widgets->playBnt)
        if (auto* anim = widgets->playBnt->Get<engine::Animator>()) anim->SetEnabled(position == playing_);
    BindRow(*widgets, listSongs.Records()[listSongs.RecordOf(static_cast<size_t>(position))], row.weekMarker,
            row.indexMarker);
}

void FreePlayMenuManager::ShowCharting(FreePlaySongContainer& widgets, float progress) {
    const bool charting = progress >= 0;
    if (widgets.progressLabel) {
        engine::GameObject& label = widgets.progressLabel->gameObject();
        if (label.ActiveSelf() != charting) label.SetActive(charting);
        if (charting) widgets.progressLabel->text = library::ChartingText(progress);
    }
    if (widgets.bestLabel) {
        engine::GameObject& best = widgets.bestLabel->gameObject();
        if (best.ActiveSelf() == charting) best.SetActive(!charting);
    }
}

void FreePlayMenuManager::ShowChartingRows() {
    const library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    // Each frame while a song is charted, and once more when it is done.
    const bool charting = catalogue.AnyCharting();
    if (!charting && !chartingShown_) return;
    chartingShown_ = charting;
    for (const RowObject& row : pool_) {
        if (row.position < 0 || static_cast<size_t>(row.position) >= listSongs.size() || !row.widgets) continue;
        const data::FreePlaySong& song = listSongs[static_cast<size_t>(row.position)];
        if (song.PlayersOwn()) ShowCharting(*row.widgets, catalogue.ChartingProgress(song.songKey));
    }
}

void FreePlayMenuManager::ShowRowsInView() {
    const long count = static_cast<long>(listSongs.size());
    long first = 0, last = count - 1;
    if (list && rowSpacing > 0) {
        const float offset = list->Offset(), view = list->ViewportHeight();
        first = std::max(0L, static_cast<long>(std::floor(offset / rowSpacing)) - rowsBeyondView);
        last = std::min(count - 1, static_cast<long>(std::floor((offset + view) / rowSpacing)) + rowsBeyondView);
    }
    if (first == shownFirst_ && last == shownLast_) return;
    shownFirst_ = first;
    shownLast_ = last;
    // A row that holds the keyboard's focus keeps its object wherever it
    // scrolls to, so that the focus stays on the song it was on.
    engine::GameObject* focused = navigator ? navigator->Focused() : nullptr;
    std::vector<char> shown(static_cast<size_t>(std::max(0L, last - first + 1)), 0);
    std::vector<RowObject*> free;
    for (RowObject& row : pool_) {
        const bool inView = row.position >= first && row.position <= last;
        if (inView) shown[static_cast<size_t>(row.position - first)] = 1;
        else if (row.position >= 0 && focused && row.object && IsInside(focused, *row.object)) continue;
        else free.push_back(&row);
    }
    for (long p = first; p <= last; ++p) {
        if (shown[static_cast<size_t>(p - first)]) continue;
        RowObject* row = nullptr;
        if (!free.empty()) {
            row = free.back();
            free.pop_back();
        } else {
            row = MakeRowObject();  // `free` is empty: no pointer into pool_ is kept past this
        }
        if (!row) break;
        Bind(*row, p);
        SetActive(row->object, true);
    }
    for (RowObject* row : free) {
        row->position = -1;
        SetActive(row->object, false);
    }
}

FreePlaySongContainer* FreePlayMenuManager::BuiltRow(size_t position) const {
    for (const RowObject& row : pool_)
        if (row.position == static_cast<long>(position)) return row.widgets.get();
    return nullptr;
}

FreePlaySongContainer* FreePlayMenuManager::ShowRowAt(size_t position) {
    if (position >= listSongs.size()) return nullptr;
    if (list) {
        // The least scroll that shows the row whole, as ScrollList::ScrollIntoView
        // does for a built one.
        const float top = -templateTop_ + static_cast<float>(position) * rowSpacing;
        const float bottom = top + rowHeight_, margin = 8;
        const float offset = list->Offset(), view = list->ViewportHeight();
        if (top < offset + margin) list->SetOffset(top - margin);
        else if (bottom > offset + view - margin) list->SetOffset(bottom - view + margin);
    }
    ShowRowsInView();
    return BuiltRow(position);
}

engine::GameObject* FreePlayMenuManager::RowParent() const {
    return songContainerTemplate ? songContainerTemplate->Parent() : nullptr;
}

bool FreePlayMenuManager::ShowRow(const std::string& name) {
    int index = 0;
    if (!WholeNumber(name, index)) return false;
    for (size_t p = 0; p < listSongs.size(); ++p) {
        const int freePlayIndex = listSongs[p].index >= 0 ? listSongs[p].index : static_cast<int>(p);
        if (freePlayIndex == index) return ShowRowAt(p) != nullptr;
    }
    return false;
}

void FreePlayMenuManager::BindRow(FreePlaySongContainer& widgets, const FreePlayRows::Record& record,
                                  engine::Ref<engine::GameObject> weekMarker, engine::Ref<engine::GameObject> indexMarker) {
    engine::Ref<FreePlayMenuManager> self(this);
    // A press on any of the row's controls makes its song the one previewed.
    auto OnClick = [self, record](engine::GameObject* button, const std::string& operation, std::function<void()> call) {
        game::OnClick(button, operation, [self, record, call = std::move(call)] {
            if (self) self->previewSong_ = record;
            call();
        });
    };
    engine::Ref<engine::UiText> name = widgets.songName;
    const std::string song = name ? name->text : "";
    if (record->PlayersOwn()) {
        const std::string key = record->songKey;
        OnClick(widgets.playBnt.get(), "PlaySong:" + key, [self, key] {
            if (self) self->PlayPlayerSong(key);
        });
        OnClick(widgets.diffLeftBtn.get(), "PreviousDiff:" + key, [self] {
            if (self) self->StepPlayerDiff(-1);
        });
        OnClick(widgets.diffRightBtn.get(), "NextDiff:" + key, [self] {
            if (self) self->StepPlayerDiff(+1);
        });
        return;
    }
    OnClick(widgets.playBnt.get(), "PlaySong:" + song, [self, weekMarker, indexMarker] {
        FreePlayMenuManager* m = self.get();
        if (!m || !weekMarker || !indexMarker) return;
        m->SaveWeek(*weekMarker);
        m->PlaySong(*indexMarker);
    });
    OnClick(widgets.unlockBtn.get(), "UnlockSong:" + song, [self, name] {
        if (self && name) self->UnlockSong(*name);
    });
    OnClick(widgets.tryOneTimeBtn.get(), "WatchOnetimeToUnlockSong:" + song, [self, name] {
        if (self && name) self->WatchOnetimeToUnlockSong(*name);
    });
    OnClick(widgets.outofcoinsBtn.get(), "CoinShop", [self] {
        if (self) self->OutOfCoins();
    });
}

long FreePlayMenuManager::RowNamed(const std::string& name) const {
    for (size_t p = 0; p < listSongs.size(); ++p)
        if (!listSongs[p].PlayersOwn() && listSongs[p].songNames == name) return static_cast<long>(p);
    return -1;
}

// The rows out of view take the new balance against the prices they were
// given; the rows with objects, and the song just bought, are read again.
// (Thousands of rows read from the progress file would cost a frame.)
void FreePlayMenuManager::RefreshRows() {
    const std::int32_t balance = menus::Balance();
    if (coins_txt && !CountingDown()) coins_txt->text = std::to_string(balance);
    for (RowState& state : states_)
        if (state.set != RowSet::Bought) state.set = state.price < balance ? RowSet::Affordable : RowSet::NotAffordable;
    for (RowObject& row : pool_)
        if (row.position >= 0 && static_cast<size_t>(row.position) < listSongs.size()) {
            const size_t p = static_cast<size_t>(row.position);
            states_[p] = StateFor(listSongs[p], balance);
            Bind(row, row.position);
        }
}

void FreePlayMenuManager::RereadRow(long position) {
    const size_t p = static_cast<size_t>(position);
    if (position >= 0 && p < states_.size() && p < listSongs.size()) states_[p] = StateFor(listSongs[p], menus::Balance());
}

void FreePlayMenuManager::UnlockSong(engine::UiText& name) {
    const std::string key = name.text;
    const long row = RowNamed(key);
    const data::FreePlaySong* song = row >= 0 ? &listSongs[static_cast<size_t>(row)] : nullptr;
    if (!song || engine::Store::GetInt(data::keys::SongUnlocked(key)) == 1) {
        RereadRow(row);
        RefreshRows();
        return;
    }
    const std::int32_t price = PriceOf(*song);
    // A song listed after the first run has no stored price: it is sold at
    // the catalogue's, which is stored with the purchase.
    const bool storePrice = engine::Store::GetInt(data::keys::SongPrice(key)) <= 0 && price != 0;
    menus::Purchase purchase =
        menus::BuyWithCoins(data::keys::SongUnlocked(key), price, storePrice ? data::keys::SongPrice(key) : "");
    if (purchase.bought) {
        if (countDown_) StopRoutine(countDown_);
        countDown_ = StartRoutine(waitThenDecreaseCoin(purchase.before, price));
    }
    RereadRow(row);
    RefreshRows();
}

engine::Routine FreePlayMenuManager::waitThenDecreaseCoin(std::int32_t start, std::int32_t price) {
    return menus::CountCoinsDown(coins_txt, start, price, countDown_);
}

void FreePlayMenuManager::WatchOnetimeToUnlockSong(engine::UiText& name) {
    const std::string key = name.text;
    engine::Ref<FreePlayMenuManager> self(this);
    bool shown = menus::ShowRewardOffer([self, key](bool val) {
        if (FreePlayMenuManager* m = self.get()) m->TryOneTimeCallback(key, val);
        else if (val) menus::UnlockForFree(data::keys::SongUnlocked(key));  // earned: kept even if the list is gone
    }, menus::UnlocksText(key));
    if (!shown && note) note->Show(kNoVideoNote);
}

void FreePlayMenuManager::TryOneTimeCallback(const std::string& songName, bool val) {
    if (!val) return;
    menus::UnlockForFree(data::keys::SongUnlocked(songName));
    RereadRow(RowNamed(songName));
    RefreshRows();
}

void FreePlayMenuManager::OutOfCoins() {
    if (menuManager) menuManager->CoinShop();
}

void FreePlayMenuManager::SaveWeek(engine::GameObject& obj) {
    int week = 0;
    if (loading_ || !WholeNumber(obj.Name(), week)) return;
    engine::Store::SetInt(data::keys::week.name, week);
}

void FreePlayMenuManager::PlaySong(engine::GameObject& obj) {
    int index = 0;
    if (loading_ || !WholeNumber(obj.Name(), index)) return;
    loading_ = true;
    if (preview) preview->Stop(true);  // the song itself plays next
    if (searchOpen_) SearchButton();
    for (const RowObject& row : pool_)
        if (row.indexMarker.get() == &obj) playing_ = row.position;
    engine::Store::SetInt(data::keys::diff.name, kFreePlayDifficulty);
    if (backgroundAnim) backgroundAnim->SetEnabled(true);
    if (engine::GameObject* row = obj.Parent())
        if (engine::GameObject* play = row->Find("Play"))
            if (auto* anim = play->Get<engine::Animator>()) anim->SetEnabled(true);
    engine::Store::SetString(data::keys::gamemode.name, std::string(data::gamemodes::freePlay));
    engine::Store::SetInt(data::keys::freeplaysong.name, index);
    StartRoutine(waitThenLoadScene());
}

void FreePlayMenuManager::PlayPlayerSong(const std::string& key) {
    if (loading_) return;
    // A song still being charted has nothing to play yet: its row says how far it is.
    if (library::SongCatalogue::Get().ChartingProgress(key) >= 0) return;
    loading_ = true;
    if (preview) preview->Stop(true);  // the song itself plays next
    if (searchOpen_) SearchButton();
    engine::Store::SetInt(data::keys::diff.name, playerDiff_);
    if (backgroundAnim) backgroundAnim->SetEnabled(true);
    for (const RowObject& row : pool_)
        if (row.position >= 0 && static_cast<size_t>(row.position) < listSongs.size() &&
            listSongs[static_cast<size_t>(row.position)].songKey == key) {
            playing_ = row.position;
            if (FreePlaySongContainer* widgets = row.widgets.get(); widgets && widgets->playBnt)
                if (auto* anim = widgets->playBnt->Get<engine::Animator>()) anim->SetEnabled(true);
        }
    engine::Store::SetInt(data::keys::week.name, 0);
    engine::Store::SetString(data::keys::gamemode.name, std::string(data::gamemodes::freePlay));
    engine::Store::SetString(data::keys::freeplaySongKey.name, key);
    engine::Store::SetInt(data::keys::freeplaysong.name, library::kPlayerSongIndex);
    StartRoutine(waitThenLoadScene());
}

void FreePlayMenuManager::StepPlayerDiff(int step) {
    // Right goes EASY, NORMAL, HARD and stops there; left goes back to EASY.
    const int place = std::clamp(DiffPlace(playerDiff_) + step, 0, 2);
    if (kDiffsLeftToRight[place] == playerDiff_) return;
    playerDiff_ = kDiffsLeftToRight[place];
    RefreshRows();
}

engine::Routine FreePlayMenuManager::waitThenLoadScene() {
    co_await engine::wait_seconds(0.6);
    SetActive(loadingPnl, true);
    co_await engine::wait_seconds(1);
    load_();
}

void FreePlayMenuManager::load_() { engine::SceneManager::LoadScene(kGameSceneName); }

void FreePlayMenuManager::BackButton() {
    if (loading_) return;
    engine::SceneManager::LoadScene(kModesSceneName);
}

}  // namespace game
