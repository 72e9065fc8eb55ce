#include "menus/FreePlayMenuManager.h"

#include <algorithm>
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
#include "gameplay/SongSummary.h"
#include "menus/FreePlaySongContainer.h"
#include "menus/LinkFollower.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"
#include "menus/MenuProgress.h"
#include "menus/MenuServices.h"
#include "menus/ScrollList.h"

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

std::string FreePlayBestText(const std::string& songName) {
    const int best = settings::ReadPersonalBest(songName, kFreePlayDifficulty);
    return best < 0 ? "" : "BEST " + AccuracyText(best);
}

void FreePlayMenuManager::Start() {
    LoadPrices();
    if (coins_txt) coins_txt->text = std::to_string(menus::Balance());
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

// Only while "runForFirstTime" reads 0: every song's price and lock, then
// the mark, as one change.
void FreePlayMenuManager::LoadPrices() {
    std::vector<data::SongPrice> prices;
    for (const auto& song : listSongs) prices.push_back({song.songNames, song.price});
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

FreePlayMenuManager::RowState FreePlayMenuManager::StateFor(const data::FreePlaySong& song, std::int32_t balance) {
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
    BindRow(*widgets, row.weekMarker, row.indexMarker);
    pool_.push_back(row);
    return &pool_.back();
}

void FreePlayMenuManager::Bind(RowObject& row, long position) {
    row.position = position;
    engine::GameObject* copy = row.object.get();
    FreePlaySongContainer* widgets = row.widgets.get();
    if (!copy || !widgets) return;
    const data::FreePlaySong& song = listSongs[static_cast<size_t>(position)];
    // Named after its free-play index, which a left-out song does not shift.
    const int freePlayIndex = song.index >= 0 ? song.index : static_cast<int>(position);
    copy->SetName(std::to_string(freePlayIndex));
    if (auto* rect = copy->Get<engine::UiRect>())
        rect->anchoredPosition.y = templateTop_ - static_cast<float>(position) * rowSpacing;
    if (widgets->songName) widgets->songName->text = song.songNames;
    if (widgets->playerLogo) widgets->playerLogo->sprite = song.playerLogos.Get();
    if (widgets->weekLabel) widgets->weekLabel->text = "WEEK " + std::to_string(song.week);
    if (widgets->bestLabel) widgets->bestLabel->text = FreePlayBestText(song.songNames);
    if (row.indexMarker) row.indexMarker->SetName(std::to_string(freePlayIndex));
    if (row.weekMarker) row.weekMarker->SetName(std::to_string(song.week));
    ShowState(*widgets, states_[static_cast<size_t>(position)]);
    // Only the row being started pulses its Play button.
    if (widgets->playBnt)
        if (auto* anim = widgets->playBnt->Get<engine::Animator>()) anim->SetEnabled(position == playing_);
    BindRow(*widgets, row.weekMarker, row.indexMarker);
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

void FreePlayMenuManager::BindRow(FreePlaySongContainer& widgets, engine::Ref<engine::GameObject> weekMarker,
                                  engine::Ref<engine::GameObject> indexMarker) {
    engine::Ref<FreePlayMenuManager> self(this);
    engine::Ref<engine::UiText> name = widgets.songName;
    const std::string song = name ? name->text : "";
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
        if (song.songNames == name) return &song;
    return nullptr;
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

void FreePlayMenuManager::RereadRow(const data::FreePlaySong& song) {
    const size_t p = static_cast<size_t>(&song - listSongs.data());
    if (p < states_.size()) states_[p] = StateFor(song, menus::Balance());
}

void FreePlayMenuManager::UnlockSong(engine::UiText& name) {
    const std::string key = name.text;
    const data::FreePlaySong* song = SongNamed(key);
    if (!song || engine::Store::GetInt(data::keys::SongUnlocked(key)) == 1) {
        if (song) RereadRow(*song);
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
    RereadRow(*song);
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
    if (const data::FreePlaySong* song = SongNamed(songName)) RereadRow(*song);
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
