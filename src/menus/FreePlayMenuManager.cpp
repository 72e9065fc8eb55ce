#include "menus/FreePlayMenuManager.h"

#include <charconv>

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
#include "menus/MenuManager.h"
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
    const std::int32_t balance = menus::Balance();
    for (size_t i = 0; i < listSongs.size(); ++i) {
        const data::FreePlaySong& song = listSongs[i];
        // Named after its free-play index, which a left-out song does not shift.
        const int freePlayIndex = song.index >= 0 ? song.index : static_cast<int>(i);
        engine::GameObject& copy = engine::Instantiate(tmpl, tmpl.Parent());
        copy.SetName(std::to_string(freePlayIndex));
        if (auto* rect = copy.Get<engine::UiRect>())
            rect->anchoredPosition.y -= static_cast<float>(i) * rowSpacing;
        auto* row = copy.Get<FreePlaySongContainer>();
        if (!row) continue;
        RemapRow(tmpl, copy, *row);
        if (row->songName) row->songName->text = song.songNames;
        if (row->playerLogo) row->playerLogo->sprite = song.playerLogos.Get();
        if (row->weekLabel) row->weekLabel->text = "WEEK " + std::to_string(song.week);
        engine::GameObject* index = copy.Find("index");
        engine::GameObject* week = copy.Find("week");
        if (index) index->SetName(std::to_string(freePlayIndex));
        if (week) week->SetName(std::to_string(song.week));
        SetupRow(*row, song, balance);
        BindRow(*row, engine::Ref<engine::GameObject>(week), engine::Ref<engine::GameObject>(index));
        rows_.emplace_back(*row);
    }
    tmpl.SetActive(false);
    if (list) {
        list->contentHeight = static_cast<float>(listSongs.size()) * rowSpacing;
        list->SetOffset(list->Offset());
    }
}

void FreePlayMenuManager::SetupRow(FreePlaySongContainer& row, const data::FreePlaySong& song, std::int32_t balance) {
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
