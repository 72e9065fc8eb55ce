#pragma once
// The menu scenes on the headless backend with the fixture catalogue of the
// game-scene tests: finding controls by name or path, tapping them as a
// finger would, and reading what the scene shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/Input.h"
#include "engine/ObjectFwd.h"
#include "engine/SceneManager.h"
#include "menus/FreePlayMenuManager.h"
#include "menus/FreePlaySongContainer.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"

namespace testing_menus {

using engine::GameObject;

// A memory store that counts the writes to each key, and the writes of
// each change made with Update (an Update inside one is part of it).
class CountingStore : public headless::MemoryStore {
public:
    std::map<std::string, int> writes;
    std::vector<int> updateWrites;  // per outermost Update, the writes in it
    int writesOutsideUpdates = 0;
    void SetInt(const std::string& key, std::int32_t value) override {
        Count(key);
        MemoryStore::SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        Count(key);
        MemoryStore::SetString(key, value);
    }
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override {
        if (nesting_++ == 0) updateWrites.push_back(0);
        const bool saved = MemoryStore::Update(change);
        --nesting_;
        return saved;
    }
    int WritesTo(const std::string& prefix) const {
        int n = 0;
        for (auto& [k, c] : writes)
            if (k.rfind(prefix, 0) == 0) n += c;
        return n;
    }

private:
    int nesting_ = 0;
    void Count(const std::string& key) {
        ++writes[key];
        if (nesting_ > 0) ++updateWrites.back();
        else ++writesOutsideUpdates;
    }
};

class MenuHarness : public testing_game::GameHarness {
public:
    // With `countWrites` the game runs on a store that counts its writes.
    explicit MenuHarness(bool countWrites = false, int width = 540, int height = 960);
    ~MenuHarness();
    CountingStore counting;

    std::string Scene() const;
    // As a run started in that scene does: the advert start-up first, then
    // the scene, its first frame, and the frames the reward managers take to
    // hear from the started service.
    void Open(const std::string& scene);
    // The first active object whose path of names ends in `path` ("3/Unlock").
    GameObject* Path(const std::string& path) const;
    bool Shown(const std::string& path) const { return Path(path) != nullptr; }
    // A finger's tap on the control's centre, then two frames.
    void Tap(const std::string& path);
    void Key(engine::Key key);
    std::string Text(const std::string& path) const;
    int Coins() { return store().GetInt("coins"); }

    // (Code that calls it includes engine/Object.h.)
    template <class T>
    T& Get() {
        T* t = engine::FindObjectOfType<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    game::MainMenuManager& Selector();
    game::FreePlayMenuManager& List();
    game::MenuManager& Menu();
    game::MenuNavigator& Nav();

    // The button set a row of the free-play list or the week selector shows.
    static std::string SetOf(bool lock, bool play, bool unlock, bool outOfCoins, bool tryOnce);
    std::string WeekSet();
    std::string RowSet(int index);
};

}  // namespace testing_menus
