#pragma once
// The menu scenes on the headless backend with the fixture catalogue of the
// game-scene tests: finding controls by name or path, tapping them as a
// finger would, and reading what the scene shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "scenes/ConsentScene.h"
#include "services/SdkInitializer.h"
#include "engine/Ui.h"
#include "menus/FreePlayMenuManager.h"
#include "menus/FreePlaySongContainer.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "menus/MenuNote.h"

namespace testing_menus {

using engine::GameObject;

// A memory store that counts the writes to each key.
class CountingStore : public headless::MemoryStore {
public:
    std::map<std::string, int> writes;
    void SetInt(const std::string& key, std::int32_t value) override {
        ++writes[key];
        MemoryStore::SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        ++writes[key];
        MemoryStore::SetString(key, value);
    }
    int WritesTo(const std::string& prefix) const {
        int n = 0;
        for (auto& [k, c] : writes)
            if (k.rfind(prefix, 0) == 0) n += c;
        return n;
    }
};

class MenuHarness : public testing_game::GameHarness {
public:
    // With `countWrites` the game runs on a store that counts its writes.
    explicit MenuHarness(bool countWrites = false, int width = 540, int height = 960)
        : GameHarness(width, height) {
        if (countWrites) {
            headless::HeadlessOptions options;
            options.settings.randomSeed = 7;
            options.settings.screenWidth = width;
            options.settings.screenHeight = height;
            options.store = &counting;
            runner.reset();
            runner = std::make_unique<headless::HeadlessRunner>(options);
            engine::Resources::SetSearchFolders({folder});
            game::RegisterGameScenes();
        }
        StandardCatalogue();
    }
    ~MenuHarness() { runner.reset(); }
    CountingStore counting;

    std::string Scene() const { return engine::SceneManager::GetActiveScene().Name(); }
    // As a run started in that scene does: the advert start-up first, then
    // the scene, its first frame, and the frames the reward managers take to
    // hear from the started service.
    void Open(const std::string& scene) {
        if (!game::SdkInitializer::Instance)
            game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
        runner->LoadScene(scene);
        Frame();  // Start
        Frame();
    }
    // The first active object whose path of names ends in `path` ("3/Unlock").
    GameObject* Path(const std::string& path) const {
        std::vector<std::string> parts;
        for (size_t at = 0;;) {
            size_t slash = path.find('/', at);
            parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
        GameObject* found = nullptr;
        engine::SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
            if (found || !o.ActiveInHierarchy()) return;
            const GameObject* at = &o;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it, at = at ? at->Parent() : nullptr)
                if (!at || at->Name() != *it) return;
            found = &o;
        });
        return found;
    }
    bool Shown(const std::string& path) const { return Path(path) != nullptr; }
    // A finger's tap on the control's centre, then two frames.
    void Tap(const std::string& path) {
        GameObject* o = Path(path);
        ASSERT_NE(o, nullptr) << "no active control " << path;
        engine::Rect r = o->Get<engine::UiRect>()->ScreenRect();
        runner->Tap(1, {r.x + r.w / 2, r.y + r.h / 2}, runner->Now() + kFrame / 2, kFrame / 2);
        runner->RunFrames(2);
    }
    void Key(engine::Key key) {
        runner->PressKey(key, runner->Now() + kFrame / 2, kFrame / 2);
        runner->RunFrames(2);
    }
    std::string Text(const std::string& path) const {
        GameObject* o = Path(path);
        if (!o) return "<none>";
        auto* t = o->Get<engine::UiText>();
        return t ? t->text : "<no text>";
    }
    int Coins() { return store().GetInt("coins"); }

    template <class T>
    T& Get() {
        T* t = engine::FindObjectOfType<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    game::MainMenuManager& Selector() { return Get<game::MainMenuManager>(); }
    game::FreePlayMenuManager& List() { return Get<game::FreePlayMenuManager>(); }
    game::MenuManager& Menu() { return Get<game::MenuManager>(); }
    game::MenuNavigator& Nav() { return Get<game::MenuNavigator>(); }

    // The button set a row of the free-play list or the week selector shows.
    static std::string SetOf(bool lock, bool play, bool unlock, bool outOfCoins, bool tryOnce) {
        std::string s;
        if (lock) s += "lock ";
        if (play) s += "play ";
        if (unlock) s += "unlock ";
        if (outOfCoins) s += "out-of-coins ";
        if (tryOnce) s += "try ";
        if (!s.empty()) s.pop_back();
        return s;
    }
    std::string WeekSet() {
        auto& s = Selector();
        return SetOf(s.lockImg->ActiveSelf(), s.playBnt->ActiveSelf(), s.unlockBtn->ActiveSelf(),
                     s.outofcoinsBtn->ActiveSelf(), s.tryOneTimeBtn->ActiveSelf());
    }
    std::string RowSet(int index) {
        game::FreePlaySongContainer* r = List().Rows().at(static_cast<size_t>(index)).get();
        return SetOf(r->lockImg->ActiveSelf(), r->playBnt->ActiveSelf(), r->unlockBtn->ActiveSelf(),
                     r->outofcoinsBtn->ActiveSelf(), r->tryOneTimeBtn->ActiveSelf());
    }
};

}  // namespace testing_menus
