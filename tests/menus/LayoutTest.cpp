// The menus fit the screen: on the reference screen, on a tall phone and on
// a tablet, every control and text of every menu scene (and of each panel
// they can open) lies inside the screen, no two controls overlap and no text
// lies under a control or the balance pill.
#include "MenuHarness.h"
#include "SceneLookup.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"

namespace {

using testing_menus::MenuHarness;

struct Screen {
    const char* name;
    int w, h;
};

std::vector<engine::GameObject*> Visible(bool controlsOnly) {
    std::vector<engine::GameObject*> out;
    testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
        if (!o.ActiveInHierarchy() || !o.Get<engine::UiRect>()) return;
        bool control = o.Get<engine::UiButton>() != nullptr;
        bool text = o.Get<engine::UiText>() && !o.Get<engine::UiText>()->text.empty();
        if (control || (!controlsOnly && text)) out.push_back(&o);
    });
    return out;
}

std::string PathOf(const engine::GameObject& o) {
    std::string p = o.Name();
    for (auto* q = o.Parent(); q; q = q->Parent()) p = q->Name() + "/" + p;
    return p;
}

// What a player can press: the menu's own list where it keeps one, else every
// control shown (the settings and calibration screens keep none).
std::vector<engine::GameObject*> Pressable() {
    if (auto* nav = engine::FindObjectOfType<game::MenuNavigator>()) return nav->Pressable();
    return Visible(true);
}

class Layout : public testing::TestWithParam<Screen> {};

TEST_P(Layout, EveryMenuFitsTheScreen) {
    const Screen screen = GetParam();
    struct View {
        const char* scene;
        const char* panel;  // opened first ("" none)
    };
    for (View v : {View{"Main", ""}, View{"Main", "CoinShopPnl"}, View{"Main", "PrivacyPnl"}, View{"Main", "HowToPlayPnl"},
                   View{"Main", "QuitPnl"}, View{"GameModes", ""}, View{"StoryMode", ""}, View{"StoryMode", "LoadingPnl"},
                   View{"FreePlayMode", ""}, View{"Settings", ""}, View{"Calibration", ""}}) {
        MenuHarness h(false, screen.w, screen.h);
        h.store().SetInt("@menu/howToPlaySeen", 1);
        h.Open(v.scene);
        engine::GameObject* panel = nullptr;
        if (*v.panel) {
            testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
                if (!panel && o.Name() == v.panel) panel = &o;
            });
            ASSERT_NE(panel, nullptr) << v.panel;
            panel->SetActive(true);
        }
        const engine::Rect all{0, 0, static_cast<float>(screen.w), static_cast<float>(screen.h)};
        std::vector<engine::GameObject*> shown = Visible(false);
        ASSERT_FALSE(shown.empty());
        for (engine::GameObject* o : shown) {
            // Rows of the free-play list may run past the screen: the list scrolls.
            bool inList = false;
            for (auto* p = o; p; p = p->Parent()) inList = inList || p->Name() == "Content";
            if (inList) continue;
            engine::Rect r = o->Get<engine::UiRect>()->ScreenRect();
            EXPECT_TRUE(r.x >= all.x - 0.5f && r.y >= all.y - 0.5f && r.x + r.w <= all.w + 0.5f && r.y + r.h <= all.h + 0.5f)
                << screen.name << " " << v.scene << "/" << v.panel << ": " << PathOf(*o) << " at " << r.x << "," << r.y
                << " " << r.w << "x" << r.h;
        }
        // No text lies under a control or the balance pill it is not part of
        // (rows of the list scroll under the header and footer, which cover them).
        std::vector<engine::GameObject*> cover;
        for (engine::GameObject* c : Pressable()) {
            bool scrolls = false;
            for (auto* p = c; p; p = p->Parent()) scrolls = scrolls || p->Name() == "Content";
            if (!scrolls) cover.push_back(c);
        }
        testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
            if (o.ActiveInHierarchy() && o.Name() == "CoinsPill") cover.push_back(&o);
        });
        for (engine::GameObject* t : shown) {
            if (!t->Get<engine::UiText>()) continue;
            bool inside = false, inList = false;
            for (auto* p = t; p; p = p->Parent()) {
                inside = inside || p->Get<engine::UiButton>() != nullptr || p->Name() == "CoinsPill";
                inList = inList || p->Name() == "Content";
            }
            if (inside || inList) continue;
            const engine::Rect a = t->Get<engine::UiRect>()->ScreenRect();
            for (engine::GameObject* c : cover) {
                const engine::Rect b = c->Get<engine::UiRect>()->ScreenRect();
                bool overlap = a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
                EXPECT_FALSE(overlap) << screen.name << " " << v.scene << "/" << v.panel << ": " << PathOf(*t)
                                      << " under " << PathOf(*c);
            }
        }
        // Controls that can be pressed together do not overlap (within a panel, or on the scene).
        std::vector<engine::GameObject*> controls;
        for (engine::GameObject* c : Pressable()) controls.push_back(c);
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                engine::Rect a = controls[i]->Get<engine::UiRect>()->ScreenRect();
                engine::Rect b = controls[j]->Get<engine::UiRect>()->ScreenRect();
                bool overlap = a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
                EXPECT_FALSE(overlap) << screen.name << " " << v.scene << ": " << PathOf(*controls[i]) << " and "
                                      << PathOf(*controls[j]);
            }
    }
}

// The four lane arrows of the title's logo stand above its name, clear of
// the letters' box, side by side without touching.
TEST_P(Layout, TheTitlesArrowsStandClearOfItsName) {
    const Screen screen = GetParam();
    MenuHarness h(false, screen.w, screen.h);
    h.store().SetInt("@menu/howToPlaySeen", 1);
    h.Open("Main");
    engine::GameObject* logo = nullptr;
    testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
        if (!logo && o.Name() == "Logo") logo = &o;
    });
    ASSERT_NE(logo, nullptr);
    engine::GameObject* name = logo->Find("Title_txt");
    ASSERT_NE(name, nullptr);
    const engine::Rect letters = name->Get<engine::UiRect>()->ScreenRect();
    engine::Rect previous{};
    for (int lane = 0; lane < 4; ++lane) {
        engine::GameObject* arrow = logo->Find("Arrow" + std::to_string(lane));
        ASSERT_NE(arrow, nullptr) << lane;
        const engine::Rect r = arrow->Get<engine::UiRect>()->ScreenRect();
        EXPECT_GE(r.y, letters.y + letters.h) << screen.name << ": arrow " << lane << " reaches into the name";
        if (lane > 0) {
            EXPECT_GE(r.x, previous.x + previous.w) << screen.name << ": arrows " << lane - 1 << " and " << lane;
        }
        previous = r;
    }
}

// The banner strip takes the lower 86 of the 960 (at any screen size) while
// the week selector or the free-play list is open: no control and no text
// of theirs lies under it, whichever buttons the week shows.
TEST_P(Layout, NothingOnTheSelectorsLiesUnderTheBanner) {
    const Screen screen = GetParam();
    struct View {
        const char* scene;
        int week;   // the week the selector opens on
        int coins;
    };
    for (View v : {View{"StoryMode", 0, 10000}, View{"StoryMode", 1, 10000}, View{"StoryMode", 1, 0},
                   View{"FreePlayMode", 0, 10000}, View{"FreePlayMode", 0, 0}}) {
        MenuHarness h(false, screen.w, screen.h);
        h.store().SetInt("@menu/howToPlaySeen", 1);
        h.store().SetInt("Week", v.week);
        h.store().SetInt("coins", v.coins);
        h.store().SetInt("week0unlocked", 1);
        h.Open(v.scene);
        const float strip = 86.0f / 960 * static_cast<float>(screen.h);
        int checked = 0;
        for (engine::GameObject* o : Visible(false)) {
            bool inList = false;  // rows scroll under the footer, which covers them
            for (auto* p = o; p; p = p->Parent()) inList = inList || p->Name() == "Content";
            if (inList) continue;
            ++checked;
            const engine::Rect r = o->Get<engine::UiRect>()->ScreenRect();
            EXPECT_GE(r.y, strip - 0.5f) << screen.name << " " << v.scene << " week " << v.week << ", " << v.coins
                                         << " coins: " << PathOf(*o) << " lies under the banner";
        }
        EXPECT_GT(checked, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         testing::Values(Screen{"reference 540x960", 540, 960}, Screen{"tall phone 1080x2340", 1080, 2340},
                                         Screen{"tablet 1536x2048", 1536, 2048}));

}  // namespace
