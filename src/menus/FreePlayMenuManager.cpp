#include "menus/FreePlayMenuManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "menus/MenuServices.h"
#include "menus/ScrollList.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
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

// The row object a control lies in (a direct child of the list's content).
engine::GameObject* RowOf(engine::GameObject* control, const engine::GameObject* content) {
    for (engine::GameObject* o = control; o; o = o->Parent())
        if (o->Parent() == content) return o;
    return nullptr;
}

void OnClick(engine::GameObject* button, const std::string& operation, std::function<void()> call) {
    if (!button) return;
    if (auto* b = button->Get<engine::UiButton>()) {
        b->onClick = {std::move(call)};
        b->operation = operation;
    }
}

}  // namespace

std::vector<data::FreePlaySong> LoadFreePlaySongs() {
    std::vector<data::FreePlaySong> songs;
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    const size_t count = all ? all->listSongData.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        auto song = engine::Resources::Load<data::FreePlaySong>("Freeplay/" + std::to_string(i + 1));
        if (!song) continue;  // the store logged the missing or refused record
        songs.push_back(*song);
        songs.back().index = static_cast<int>(i);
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
    std::erase_if(listSongs, [](const data::FreePlaySong& s) { return s.PlayersOwn(); });
    shippedSongs_ = listSongs;
    for (data::FreePlaySong& song : PlayerSongRecords()) listSongs.push_back(std::move(song));
    SetupContent();
}

void FreePlayMenuManager::Update() {
    ReadFilterKeys();
    library::SongCatalogue& catalogue = library::SongCatalogue::Get();
    sinceCheck_ += engine::Time::DeltaTime();
    if (sinceCheck_ >= folderCheckSeconds) {
        sinceCheck_ = 0;
        catalogue.Refresh();
    }
    if (catalogue.Poll()) ShowPlayerSongs();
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
    for (size_t i = 0; i < listSongs.size(); ++i) BuildRow(i);
    songContainerTemplate->SetActive(false);
    if (list) {
        list->contentHeight = static_cast<float>(listSongs.size()) * rowSpacing;
        list->SetOffset(list->Offset());
    }
}

void FreePlayMenuManager::BuildRow(size_t i) {
    engine::GameObject& tmpl = *songContainerTemplate;
    const std::int32_t balance = menus::Balance();
    const data::FreePlaySong& song = listSongs[i];
    // Named after its free-play index, which a left-out song does not shift;
    // the player's songs from 18 on, by title.
    const int freePlayIndex = song.index >= 0 ? song.index : static_cast<int>(i);
    engine::GameObject& copy = engine::Instantiate(tmpl, tmpl.Parent());
    copy.SetName(std::to_string(freePlayIndex));
    copy.SetActive(true);
    if (auto* rect = copy.Get<engine::UiRect>()) rect->anchoredPosition.y -= static_cast<float>(i) * rowSpacing;
    auto* row = copy.Get<FreePlaySongContainer>();
    if (!row) return;
    RemapRow(tmpl, copy, *row);
    if (row->songName) row->songName->text = song.songNames;
    if (row->playerLogo) {
        // A player's song without a picture shows none (not an empty frame),
        // and says nothing of it.
        row->playerLogo->sprite = !song.PlayersOwn() ? song.playerLogos.Get()
                                  : song.playerLogos.Empty()
                                      ? nullptr
                                      : engine::Resources::Preload<engine::Sprite>(song.playerLogos.Path());
        if (song.PlayersOwn()) row->playerLogo->gameObject().SetActive(row->playerLogo->sprite != nullptr);
    }
    if (row->weekLabel) row->weekLabel->text = song.PlayersOwn() ? song.artist : "WEEK " + std::to_string(song.week);
    engine::GameObject* index = copy.Find("index");
    engine::GameObject* week = copy.Find("week");
    if (index) index->SetName(std::to_string(freePlayIndex));
    if (week) week->SetName(std::to_string(song.week));
    SetupRow(*row, song, balance);
    BindRow(*row, song, engine::Ref<engine::GameObject>(week), engine::Ref<engine::GameObject>(index));
    rows_.emplace_back(*row);
}

void FreePlayMenuManager::ShowPlayerSongs() {
    if (!songContainerTemplate) return;
    const engine::GameObject* content = songContainerTemplate->Parent();
    // The focus: the song of its row (its key, or a shipped song's name) and the control's name.
    auto songId = [](const data::FreePlaySong& song) { return song.PlayersOwn() ? song.songKey : "=" + song.songNames; };
    std::string focusSong, focusControl;
    if (navigator)
        if (engine::GameObject* focused = navigator->Focused())
            if (engine::GameObject* row = RowOf(focused, content))
                for (size_t i = 0; i < rows_.size() && i < listSongs.size(); ++i)
                    if (rows_[i].get() && &rows_[i]->gameObject() == row) {
                        focusSong = songId(listSongs[i]);
                        focusControl = focused->Name();
                    }
    for (const auto& ref : rows_)
        if (FreePlaySongContainer* row = ref.get()) {
            row->gameObject().SetActive(false);
            engine::Destroy(row->gameObject());
        }
    rows_.clear();
    if (order_ == SongOrder::Tempo || order_ == SongOrder::Difficulty) ReadShippedCharts();
    std::vector<data::FreePlaySong> songs = shippedSongs_;
    for (data::FreePlaySong& song : PlayerSongRecords()) songs.push_back(std::move(song));
    // Only what the filter finds, in its title or artist.
    const std::string want = library::Lower(filter_);
    std::erase_if(songs, [&want](const data::FreePlaySong& song) {
        return !want.empty() && library::Lower(song.songNames).find(want) == std::string::npos &&
               library::Lower(song.sortArtist).find(want) == std::string::npos;
    });
    listSongs = std::move(songs);
    SortSongs();
    for (size_t i = 0; i < listSongs.size(); ++i) BuildRow(i);
    if (list) {
        list->contentHeight = static_cast<float>(listSongs.size()) * rowSpacing;
        list->SetOffset(list->Offset());
    }
    if (!navigator || focusSong.empty()) return;
    for (size_t i = 0; i < rows_.size() && i < listSongs.size(); ++i) {
        FreePlaySongContainer* row = rows_[i].get();
        if (!row || songId(listSongs[i]) != focusSong) continue;
        if (engine::GameObject* control = row->gameObject().Find(focusControl)) navigator->Focus(*control);
        else if (row->playBnt) navigator->Focus(*row->playBnt);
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
    if (search_txt) {
        search_txt->text = "FIND: " + filter_;
        search_txt->gameObject().SetActive(!filter_.empty());
    }
    if (hint_txt) hint_txt->gameObject().SetActive(filter_.empty());
    ShowPlayerSongs();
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
    auto listed = [](const data::FreePlaySong& a, const data::FreePlaySong& b) {
        if (a.PlayersOwn() != b.PlayersOwn()) return !a.PlayersOwn();
        if (!a.PlayersOwn()) return a.index < b.index;
        return library::Lower(a.songNames) < library::Lower(b.songNames);
    };
    std::stable_sort(listSongs.begin(), listSongs.end(), listed);
    if (order_ == SongOrder::Listed) return;
    const SongOrder order = order_;
    std::stable_sort(listSongs.begin(), listSongs.end(), [order](const data::FreePlaySong& a, const data::FreePlaySong& b) {
        switch (order) {
            case SongOrder::Title: return library::Lower(a.songNames) < library::Lower(b.songNames);
            case SongOrder::Artist: return library::Lower(a.sortArtist) < library::Lower(b.sortArtist);
            case SongOrder::Tempo: return a.tempo < b.tempo;
            default: return a.difficulty < b.difficulty;
        }
    });
}

// The shipped songs' tempo and difficulty, from their NORMAL charts, read
// the first time a sort needs them.
void FreePlayMenuManager::ReadShippedCharts() {
    if (shippedChartsRead_) return;
    shippedChartsRead_ = true;
    auto all = engine::Resources::Load<data::AllFreePlaySongs>("Freeplay/AllFreePlaySongs");
    for (data::FreePlaySong& song : shippedSongs_) {
        if (!all || song.index < 0 || static_cast<size_t>(song.index) >= all->listSongData.size())
            continue;
        auto text = all->listSongData[static_cast<size_t>(song.index)].Get();
        auto root = text ? data::ReadChart(text->text) : std::nullopt;
        if (!root || !root->song) continue;
        song.tempo = root->song->bpm;
        song.difficulty = library::NotesPerSecond(*root->song);
    }
}

void FreePlayMenuManager::SetupRow(FreePlaySongContainer& row, const data::FreePlaySong& song, std::int32_t balance) {
    const bool own = song.PlayersOwn();
    SetActive(row.diffLeftBtn, own);
    SetActive(row.diffRightBtn, own);
    if (row.diffLabel) {
        row.diffLabel->text = own ? kDiffNames[playerDiff_] : "";
        row.diffLabel->gameObject().SetActive(own);
    }
    if (own) {
        // The player's own: free and unlocked.
        if (row.bestLabel) row.bestLabel->text = FreePlayBestText(song.songKey, playerDiff_);
        SetActive(row.unlockBtn, false);
        SetActive(row.playBnt, true);
        SetActive(row.outofcoinsBtn, false);
        SetActive(row.tryOneTimeBtn, false);
        SetActive(row.lockImg, false);
        return;
    }
    if (row.bestLabel) row.bestLabel->text = FreePlayBestText(song.songNames);
    if (engine::Store::GetInt(data::keys::SongUnlocked(song.songNames)) == 1) {
        SetActive(row.unlockBtn, false);
        SetActive(row.playBnt, true);
        SetActive(row.outofcoinsBtn, false);
        SetActive(row.tryOneTimeBtn, false);
        SetActive(row.lockImg, false);
        return;
    }
    SetActive(row.lockImg, true);
    const std::int32_t price = PriceOf(song);
    const bool affordable = price < balance;  // strictly: an equal balance is not enough
    SetActive(row.unlockBtn, affordable);
    SetActive(row.outofcoinsBtn, !affordable);
    if (affordable && row.unlockBtn_price) row.unlockBtn_price->text = std::to_string(price);
    if (!affordable && row.outofcoinsBtn_price) row.outofcoinsBtn_price->text = std::to_string(price);
    SetActive(row.playBnt, false);
    SetActive(row.tryOneTimeBtn, true);
}

void FreePlayMenuManager::BindRow(FreePlaySongContainer& widgets, const data::FreePlaySong& record,
                                  engine::Ref<engine::GameObject> weekMarker, engine::Ref<engine::GameObject> indexMarker) {
    engine::Ref<FreePlayMenuManager> self(this);
    engine::Ref<engine::UiText> name = widgets.songName;
    const std::string song = name ? name->text : "";
    if (record.PlayersOwn()) {
        const std::string key = record.songKey;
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

const data::FreePlaySong* FreePlayMenuManager::SongNamed(const std::string& name) const {
    for (const auto& song : listSongs)
        if (!song.PlayersOwn() && song.songNames == name) return &song;
    return nullptr;
}

void FreePlayMenuManager::RefreshRows() {
    const std::int32_t balance = menus::Balance();
    if (coins_txt && !CountingDown()) coins_txt->text = std::to_string(balance);
    for (size_t i = 0; i < rows_.size() && i < listSongs.size(); ++i)
        if (FreePlaySongContainer* row = rows_[i].get()) SetupRow(*row, listSongs[i], balance);
}

void FreePlayMenuManager::UnlockSong(engine::UiText& name) {
    const std::string key = name.text;
    const data::FreePlaySong* song = SongNamed(key);
    if (!song || engine::Store::GetInt(data::keys::SongUnlocked(key)) == 1) {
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
    });
    if (!shown && note) note->Show(kNoVideoNote);
}

void FreePlayMenuManager::TryOneTimeCallback(const std::string& songName, bool val) {
    if (!val) return;
    menus::UnlockForFree(data::keys::SongUnlocked(songName));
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
    loading_ = true;
    engine::Store::SetInt(data::keys::diff.name, playerDiff_);
    if (backgroundAnim) backgroundAnim->SetEnabled(true);
    for (size_t i = 0; i < rows_.size() && i < listSongs.size(); ++i)
        if (FreePlaySongContainer* row = rows_[i].get(); row && listSongs[i].songKey == key && row->playBnt)
            if (auto* anim = row->playBnt->Get<engine::Animator>()) anim->SetEnabled(true);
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
