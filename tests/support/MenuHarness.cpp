/*
 * Drives the game's menus headlessly and reads back what they show. Open brings a scene up, Path
 * turns a name path into an active object, and Tap and Text both start from it. Taps and keys go
 * through the inherited runner and are followed by two frames, so a test can read the outcome at
 * once. WeekSet and RowSet reduce five button switches to one comparable string through SetOf.
 */
#include "MenuHarness.h"

#include "SceneLookup.h"
#include "data/Settings.h"
#include "engine/ObjectFwd.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "scenes/ConsentScene.h"
#include "scenes/Scenes.h"
#include "services/SdkInitializer.h"

namespace testing_menus {

MenuHarness::MenuHarness(bool countWrites, int width, int height) : GameHarness(width, height) {
    if (countWrites) {
        headless::HeadlessOptions options;
        options.settings.randomSeed = 7;
        options.settings.screenWidth = width;
        options.settings.screenHeight = height;
        options.store = &counting;
        // The base's runner goes first so that two never exist at once; the search folders and
        // scenes are then set up again for the new one.
        runner.reset();
        runner = std::make_unique<headless::HeadlessRunner>(options);
        engine::Resources::SetSearchFolders({folder});
        game::RegisterGameScenes();
    }
    StandardCatalogue();
}

// The runner belongs to the base class but may point at counting, a member of this class that is
// destroyed before the base's members, so it has to go here.
MenuHarness::~MenuHarness() { runner.reset(); }

std::string MenuHarness::Scene() const { return testing_scenes::ActiveSceneName(); }

void MenuHarness::Open(const std::string& scene) {
    // Skipped while an Instance exists, so opening a second scene does not build the services
    // twice.
    if (!game::SdkInitializer::Instance)
        game::BuildStartupServices(engine::SceneManager::GetActiveScene(), data::Settings{});
    runner->LoadScene(scene);
    Frame();  // Start
    Frame();
}

// Matches from the end of the path: "3/Unlock" splits into 3 and Unlock and fits an Unlock whose
// direct parent is 3, whatever lies above. Although const, it can scroll the free-play list.
GameObject* MenuHarness::Path(const std::string& path) const {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    // A free-play row is built only while in view: one named by its index
    // is brought into view first, as script's tap and text do.
    if (auto* list = engine::FindObjectOfType<game::FreePlayMenuManager>())
        for (const std::string& part : parts)
            if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos && list->ShowRow(part)) break;
    GameObject* found = nullptr;
    testing_scenes::ForEachInActiveScene([&](GameObject& o) {
        // The walk has no early stop, so visits after a match return at once and the first match
        // stands.
        if (found || !engine::ActiveInHierarchy(o)) return;
        const GameObject* at = &o;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it, at = at ? engine::Parent(*at) : nullptr)
            if (!at || engine::Name(*at) != *it) return;
        found = &o;
    });
    return found;
}

void MenuHarness::Tap(const std::string& path) {
    GameObject* o = Path(path);
    // A failed ASSERT returns from Tap only; the calling test carries on.
    ASSERT_NE(o, nullptr) << "no active control " << path;
    engine::Rect r = engine::Get<engine::UiRect>(*o)->ScreenRect();
    runner->Tap(1, {r.x + r.w / 2, r.y + r.h / 2}, runner->Now() + kFrame / 2, kFrame / 2);
    runner->RunFrames(2);
}

void MenuHarness::Key(engine::Key key) {
    runner->PressKey(key, runner->Now() + kFrame / 2, kFrame / 2);
    runner->RunFrames(2);
}

std::string MenuHarness::Text(const std::string& path) const {
    GameObject* o = Path(path);
    if (!o) return "<none>";
    auto* t = engine::Get<engine::UiText>(*o);
    return t ? t->text : "<no text>";
}

game::MainMenuManager& MenuHarness::Selector() { return Get<game::MainMenuManager>(); }
game::FreePlayMenuManager& MenuHarness::List() { return Get<game::FreePlayMenuManager>(); }
game::MenuManager& MenuHarness::Menu() { return Get<game::MenuManager>(); }
game::MenuNavigator& MenuHarness::Nav() { return Get<game::MenuNavigator>(); }

// The words keep a fixed order and the last space is dropped: lock and outOfCoins give "lock
// out-of-coins". With no flag set the string is empty, and pop_back must not be called on it.
std::string MenuHarness::SetOf(bool lock, bool play, bool unlock, bool outOfCoins, bool tryOnce) {
    std::string s;
    if (lock) s += "lock ";
    if (play) s += "play ";
    if (unlock) s += "unlock ";
    if (outOfCoins) s += "out-of-coins ";
    if (tryOnce) s += "try ";
    if (!s.empty()) s.pop_back();
    return s;
}

std::string MenuHarness::WeekSet() {
    auto& s = Selector();
    return SetOf(engine::ActiveSelf(*s.lockImg), engine::ActiveSelf(*s.playBnt), engine::ActiveSelf(*s.unlockBtn),
                 engine::ActiveSelf(*s.outofcoinsBtn), engine::ActiveSelf(*s.tryOneTimeBtn));
}

std::string MenuHarness::RowSet(int index) {
    game::FreePlaySongContainer* r = List().ShowRowAt(static_cast<size_t>(index));  // scrolled into view
    if (!r) return "<no row>";
    return SetOf(engine::ActiveSelf(*r->lockImg), engine::ActiveSelf(*r->playBnt), engine::ActiveSelf(*r->unlockBtn),
                 engine::ActiveSelf(*r->outofcoinsBtn), engine::ActiveSelf(*r->tryOneTimeBtn));
}

}  // namespace testing_menus
