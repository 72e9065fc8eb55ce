// The menus fit the screen: on the reference screen, on a tall phone and on
// a tablet, every control and text of every menu scene (and of each panel
// they can open) lies inside the screen, no two controls overlap and no text
// lies under a control or the balance pill. Every text of the game's own
// shows whole in its box as the window draws it, and nothing lies under the
// banner where it shows.
#include "MenuHarness.h"
#include "SceneLookup.h"

#include <array>
#include <cctype>
#include <cmath>
#include <functional>

#include "backends/ads/LocalAds.h"
#include "backends/services/RatingDialog.h"
#include "content/MenuContent.h"
#include "data/PlayerSettings.h"
#include "engine/Host.h"
#include "engine/ObjectFwd.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "gameplay/UiManager.h"
#ifdef ARROWDUEL_TEXT_LAYOUT
#include <SDL.h>

#include "backends/sdl/SdlRenderer.h"
#endif

namespace {

using testing_menus::MenuHarness;

struct Screen {
    const char* name;
    int w, h;
};

std::vector<engine::GameObject*> Visible(bool controlsOnly) {
    std::vector<engine::GameObject*> out;
    testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
        if (!engine::ActiveInHierarchy(o) || !engine::Get<engine::UiRect>(o)) return;
        bool control = engine::Get<engine::UiButton>(o) != nullptr;
        bool text = engine::Get<engine::UiText>(o) && !engine::Get<engine::UiText>(o)->text.empty();
        if (control || (!controlsOnly && text)) out.push_back(&o);
    });
    return out;
}

std::string PathOf(const engine::GameObject& o) {
    std::string p = engine::Name(o);
    for (auto* q = engine::Parent(o); q; q = engine::Parent(*q)) p = engine::Name(*q) + "/" + p;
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
                if (!panel && engine::Name(o) == v.panel) panel = &o;
            });
            ASSERT_NE(panel, nullptr) << v.panel;
            engine::SetActive(*panel, true);
        }
        const engine::Rect all{0, 0, static_cast<float>(screen.w), static_cast<float>(screen.h)};
        std::vector<engine::GameObject*> shown = Visible(false);
        ASSERT_FALSE(shown.empty());
        for (engine::GameObject* o : shown) {
            // Rows of the free-play list may run past the screen: the list scrolls.
            bool inList = false;
            for (auto* p = o; p; p = engine::Parent(*p)) inList = inList || engine::Name(*p) == "Content";
            if (inList) continue;
            engine::Rect r = engine::Get<engine::UiRect>(*o)->ScreenRect();
            EXPECT_TRUE(r.x >= all.x - 0.5f && r.y >= all.y - 0.5f && r.x + r.w <= all.w + 0.5f && r.y + r.h <= all.h + 0.5f)
                << screen.name << " " << v.scene << "/" << v.panel << ": " << PathOf(*o) << " at " << r.x << "," << r.y
                << " " << r.w << "x" << r.h;
        }
        // No text lies under a control or the balance pill it is not part of
        // (rows of the list scroll under the header and footer, which cover them).
        std::vector<engine::GameObject*> cover;
        for (engine::GameObject* c : Pressable()) {
            bool scrolls = false;
            for (auto* p = c; p; p = engine::Parent(*p)) scrolls = scrolls || engine::Name(*p) == "Content";
            if (!scrolls) cover.push_back(c);
        }
        testing_scenes::ForEachInActiveScene([&](engine::GameObject& o) {
            if (engine::ActiveInHierarchy(o) && engine::Name(o) == "CoinsPill") cover.push_back(&o);
        });
        for (engine::GameObject* t : shown) {
            if (!engine::Get<engine::UiText>(*t)) continue;
            bool inside = false, inList = false;
            for (auto* p = t; p; p = engine::Parent(*p)) {
                inside = inside || engine::Get<engine::UiButton>(*p) != nullptr || engine::Name(*p) == "CoinsPill";
                inList = inList || engine::Name(*p) == "Content";
            }
            if (inside || inList) continue;
            const engine::Rect a = engine::Get<engine::UiRect>(*t)->ScreenRect();
            for (engine::GameObject* c : cover) {
                const engine::Rect b = engine::Get<engine::UiRect>(*c)->ScreenRect();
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
                engine::Rect a = engine::Get<engine::UiRect>(*controls[i])->ScreenRect();
                engine::Rect b = engine::Get<engine::UiRect>(*controls[j])->ScreenRect();
                bool overlap = a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
                EXPECT_FALSE(overlap) << screen.name << " " << v.scene << ": " << PathOf(*controls[i]) << " and "
                                      << PathOf(*controls[j]);
            }
    }
}

// The panels the local services put over the game (each house advert, the
// rating dialog) lie whole inside the screen whatever its shape: on a phone
// taller than 9:16 they keep their width and stand in the middle.
TEST_P(Layout, EveryOverlayFitsTheScreen) {
    const Screen screen = GetParam();
    enum class Overlay { Interstitial, Video, Offerwall, Banner, Rating };
    const std::pair<Overlay, const char*> overlays[] = {{Overlay::Interstitial, "HouseInterstitial"},
                                                        {Overlay::Video, "HouseVideo"},
                                                        {Overlay::Offerwall, "HouseOfferwall"},
                                                        {Overlay::Banner, "HouseBanner"},
                                                        {Overlay::Rating, "RatingDialog"}};
    for (const auto& entry : overlays) {
        const Overlay overlay = entry.first;
        const char* layerName = entry.second;  // a plain name: lambdas below capture it
        ads::LocalAds local({{"NEON FUNK", "Story week 2: Odd Friend, Velvet Groove, Bassline Alley",
                              "Pictures/Weeks/Week2", ""}},
                            ads::LocalAdsSettings{});
        services::RatingDialog rating(nullptr, services::RatingRules{0, 0, ""}, {}, [] { return 20000.0; });
        headless::HeadlessOptions options;
        options.settings.screenWidth = screen.w;
        options.settings.screenHeight = screen.h;
        options.ads = &local;
        options.rating = &rating;
        headless::HeadlessRunner run(options);
        engine::SceneManager::Register("Behind", [](engine::Scene&) {});
        run.LoadScene("Behind");
        run.RunFrames(2);
        switch (overlay) {
            case Overlay::Interstitial: local.Preview(platform::AdUnit::Interstitial); break;
            case Overlay::Video: local.Preview(platform::AdUnit::RewardedVideo); break;
            case Overlay::Offerwall: local.Preview(platform::AdUnit::Offerwall); break;
            case Overlay::Banner: local.Preview(platform::AdUnit::Banner); break;
            case Overlay::Rating: ASSERT_TRUE(rating.ShowIfConditionsMet()); break;
        }
        // The video's last words are its longest ("Reward earned! Close to go on").
        run.RunSeconds(overlay == Overlay::Video ? 16 : 0.5);
        // The layer hangs at the top of its scene (the adverts' outlives a scene change).
        const std::vector<engine::GameObject*> layers = run.FindByPath(layerName);
        ASSERT_EQ(layers.size(), 1u) << screen.name << " " << layerName;
        int checked = 0;
        std::function<void(engine::GameObject&)> check = [&](engine::GameObject& o) {
            if (!engine::ActiveInHierarchy(o)) return;
            if (engine::Get<engine::UiRect>(o) && !engine::Get<engine::Canvas>(o)) {
                ++checked;
                const engine::Rect r = engine::Get<engine::UiRect>(o)->ScreenRect();
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= screen.w + 0.5f && r.y + r.h <= screen.h + 0.5f)
                    << screen.name << " " << layerName << ": " << PathOf(o) << " at " << r.x << "," << r.y << " " << r.w
                    << "x" << r.h;
            }
            for (engine::GameObject* child : testing_scenes::ChildrenOf(o)) check(*child);
        };
        check(*layers[0]);
        EXPECT_GT(checked, 3) << screen.name << " " << layerName;
    }
}

// The game scene's panels (pause, won, lost) lie whole
// inside the screen too, on every shape.
TEST_P(Layout, EveryGamePanelFitsTheScreen) {
    const Screen screen = GetParam();
    MenuHarness h(false, screen.w, screen.h);
    h.StoryMode(0);
    ASSERT_TRUE(h.StartSong());
    for (const char* name : {"PausePanel", "WinPanel", "LosePanel"}) {
        engine::GameObject* panel = nullptr;
        engine::SceneManager::GetActiveScene().ForEachObject([&](engine::GameObject& o) {
            if (!panel && engine::Name(o) == name) panel = &o;
        });
        ASSERT_NE(panel, nullptr) << name;
        engine::SetActive(*panel, true);
        int checked = 0;
        std::function<void(engine::GameObject&)> check = [&](engine::GameObject& o) {
            if (!engine::ActiveInHierarchy(o)) return;
            auto* rect = engine::Get<engine::UiRect>(o);
            // Only what shows: controls and texts, and the panels' cards.
            const bool shows = engine::Get<engine::UiButton>(o) ||
                               (engine::Get<engine::UiText>(o) && !engine::Get<engine::UiText>(o)->text.empty());
            if (rect && shows) {
                ++checked;
                const engine::Rect r = rect->ScreenRect();
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= screen.w + 0.5f && r.y + r.h <= screen.h + 0.5f)
                    << screen.name << " " << name << ": " << PathOf(o) << " at " << r.x << "," << r.y << " " << r.w
                    << "x" << r.h;
            }
            for (engine::GameObject* child : testing_scenes::ChildrenOf(o)) check(*child);
        };
        check(*panel);
        EXPECT_GT(checked, 0) << screen.name << " " << name;
        engine::SetActive(*panel, false);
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
        if (!logo && engine::Name(o) == "Logo") logo = &o;
    });
    ASSERT_NE(logo, nullptr);
    engine::GameObject* name = engine::FindChild(*logo, "Title_txt");
    ASSERT_NE(name, nullptr);
    const engine::Rect letters = engine::Get<engine::UiRect>(*name)->ScreenRect();
    engine::Rect previous{};
    for (int lane = 0; lane < 4; ++lane) {
        engine::GameObject* arrow = engine::FindChild(*logo, "Arrow" + std::to_string(lane));
        ASSERT_NE(arrow, nullptr) << lane;
        const engine::Rect r = engine::Get<engine::UiRect>(*arrow)->ScreenRect();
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
            for (auto* p = o; p; p = engine::Parent(*p)) inList = inList || engine::Name(*p) == "Content";
            if (inList) continue;
            ++checked;
            const engine::Rect r = engine::Get<engine::UiRect>(*o)->ScreenRect();
            EXPECT_GE(r.y, strip - 0.5f) << screen.name << " " << v.scene << " week " << v.week << ", " << v.coins
                                         << " coins: " << PathOf(*o) << " lies under the banner";
        }
        EXPECT_GT(checked, 3);
    }
}

#ifdef ARROWDUEL_TEXT_LAYOUT

float CanvasScale(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = engine::Parent(*p))
        if (auto* c = engine::Get<engine::Canvas>(*p)) return c->ScaleFactor();
    return 1;
}

// Lays texts out as the window draws them (the same fonts, the same fitting).
class TextCheck {
public:
    TextCheck() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<sdl::SdlRenderer>(sdl_);
    }
    ~TextCheck() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // Every text shown in the active scene: drawn whole (not cut), at its size
    // or at most 15 % smaller, as wide as its box at most, and its lines
    // within its box's height.
    void ExpectAllWhole(const std::string& where) {
        int checked = 0;
        // The active scene and the objects kept across scenes (the adverts' layers).
        for (engine::Scene* scene : engine::Host::Current().Scenes())
            if (scene) scene->ForEachObject([&](engine::GameObject& o) {
            auto* t = engine::Get<engine::UiText>(o);
            if (!engine::ActiveInHierarchy(o) || !t || t->text.empty() || !engine::Get<engine::UiRect>(o)) return;
            const engine::Rect r = engine::Get<engine::UiRect>(o)->ScreenRect();
            platform::DrawText d;
            d.text = t->text;
            d.box = {r.x, 0, r.w, r.h};
            d.pixelSize = t->fontSize * CanvasScale(o);
            d.bold = t->bold;
            d.align = t->align;
            const sdl::SdlRenderer::TextLayout l = renderer_->LayOut(d);
            ++checked;
            const std::string what = where + ": " + PathOf(o) + " \"" + t->text + "\"";
            EXPECT_FALSE(l.cut) << what << " is cut";
            EXPECT_GE(l.pixelSize, 0.85f * static_cast<float>(std::lround(d.pixelSize)) - 0.01f) << what << " drawn at " << l.pixelSize << " of "
                                                            << d.pixelSize;
            EXPECT_LE(l.width, r.w + 1) << what << " is " << l.width << " wide in " << r.w;
            EXPECT_LE(l.height, r.h + 0.3f * d.pixelSize) << what << " is " << l.height << " tall in " << r.h;
            });
        EXPECT_GT(checked, 0) << where;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

void EachBelow(engine::GameObject& o, const std::function<void(engine::GameObject&)>& f) {
    f(o);
    for (engine::GameObject* child : testing_scenes::ChildrenOf(o)) EachBelow(*child, f);
}

engine::GameObject* Named(const std::string& name) {
    engine::GameObject* found = nullptr;
    engine::SceneManager::GetActiveScene().ForEachObject([&](engine::GameObject& o) {
        if (!found && engine::Name(o) == name) found = &o;
    });
    return found;
}

// Shipped names and titles, the widest figures the game writes (every song at
// 100.00 %, the audio offset at its limit, a large balance).
void WidestProgress(platform::KeyValueStore& store) {
    engine::Resources::SetSearchFolders({ARROWDUEL_CONTENT_DIR});
    store.SetInt("@menu/howToPlaySeen", 1);
    store.SetInt("coins", 999999);
    store.SetInt(game::settings::kOffsetMs, -500);
    for (int d = 0; d < 3; ++d) {
        for (const char* name : content::kFreePlaySongNames)
            store.SetInt(game::settings::PersonalBestKey(name, d), 10001);
    }
}

TEST_P(Layout, EveryTextOfTheMenusShowsWholeAtItsSize) {
    const Screen screen = GetParam();
    TextCheck check;
    struct View {
        const char* scene;
        const char* panel;  // opened first ("" none)
        int week;           // the week the selector shows
    };
    std::vector<View> views = {{"Consent", "", 0},      {"Main", "", 0},         {"Main", "CoinShopPnl", 0},
                               {"Main", "PrivacyPnl", 0}, {"Main", "HowToPlayPnl", 0}, {"Main", "QuitPnl", 0},
                               {"GameModes", "", 0},    {"FreePlayMode", "", 0}, {"Settings", "", 0},
                               {"Calibration", "", 0}};
    for (int w = 0; w < static_cast<int>(content::kWeekNames.size()); ++w) views.push_back({"StoryMode", "", w});
    for (const View& v : views) {
        MenuHarness h(false, screen.w, screen.h);
        WidestProgress(h.store());
        h.store().SetInt("Week", v.week);
        h.Open(v.scene);
        if (*v.panel) {
            engine::GameObject* panel = Named(v.panel);
            ASSERT_NE(panel, nullptr) << v.panel;
            engine::SetActive(*panel, true);
        }
        if (engine::GameObject* result = Named("Result_txt"))  // the calibration's widest result
            engine::Get<engine::UiText>(*result)->text = "OFFSET -250 ms   SPREAD +-250 ms";
        h.Frame();
        const std::string where =
            std::string(screen.name) + " " + v.scene + "/" + v.panel + " week " + std::to_string(v.week);
        check.ExpectAllWhole(where);
        // The free-play list builds the rows in view: each row is brought in and checked.
        if (auto* list = engine::FindObjectOfType<game::FreePlayMenuManager>())
            for (int row = 0; row < list->RowCount(); ++row) {
                ASSERT_TRUE(list->ShowRow(std::to_string(row)));
                h.Frame();
                check.ExpectAllWhole(where + " row " + std::to_string(row));
            }
    }
}

// The song's panels with the widest texts they are given.
TEST_P(Layout, EveryTextOfTheSongsPanelsShowsWholeAndNoneLiesUnderTheBanner) {
    const Screen screen = GetParam();
    TextCheck check;
    MenuHarness h(false, screen.w, screen.h);
    h.FreePlay(0, 0);
    ASSERT_TRUE(h.StartSong());
    game::UiManager& ui = *h.gm()->uiManager;
    std::string longest;
    for (const char* name : content::kFreePlaySongNames)
        if (std::string(name).size() > longest.size()) longest = name;
    for (char& c : longest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::pair<const char*, const char*> widest[] = {
        {"Coins_txt", "1495"},          {"Perfect_txt", "Perfect : 999"}, {"Good_txt", "Good : 999"},
        {"Bad_txt", "Bad : 999"},       {"Miss_txt", "Miss : 999"},       {"Grade_txt", "SS"},
        {"Stats_txt", "ACCURACY 100.00 %   MAX COMBO 999"},
        {"Timing_txt", "EARLY 999   LATE 999   -99 ms EARLY"},
        {"Best_txt", "NEW BEST! (was 99.99 %)"},
        {"WeekInNextSong_txt", "-WEEK5-"},
    };
    // While the song plays: its name, the combo and the points.
    ui.songName->text = "SONG NAME : " + longest;
    ui.comboTxt->text = "999 COMBO";
    engine::SetActive(ui.comboTxt->gameObject(), true);
    ui.pointsTxt->text = "999999";
    h.Frame();
    check.ExpectAllWhole(std::string(screen.name) + " song");
    struct View {
        engine::GameObject* panel;
        const char* name;
    };
    for (View v : {View{ui.pausePanel.get(), "pause"}, View{ui.winPanel.get(), "win"}, View{ui.losePanel.get(), "lose"},
                   View{ui.cannotStartPanel.get(), "cannot start"}}) {
        ASSERT_NE(v.panel, nullptr) << v.name;
        engine::SetActive(*v.panel, true);
        if (v.panel == ui.winPanel.get()) engine::SetActive(*ui.nextSongPanel, true);
        if (v.panel == ui.cannotStartPanel.get())
            ui.cannotStartTxt->text = "This song cannot start: its chart Charts/fp0 is missing.";
        EachBelow(*v.panel, [&](engine::GameObject& o) {
            auto* t = engine::Get<engine::UiText>(o);
            if (!t) return;
            for (auto [name, text] : widest)
                if (engine::Name(o) == name) t->text = text;
            if (engine::Name(o) == "NextSongName_txt") t->text = "NEXT SONG : " + longest;
        });
        h.Frame();
        check.ExpectAllWhole(std::string(screen.name) + " " + v.name + " panel");
        // The banner strip (the lower 86 of the 960) shows over the pause panel.
        if (v.panel == ui.pausePanel.get()) {
            const float strip = 86.0f / 960 * static_cast<float>(screen.h);
            EachBelow(*v.panel, [&](engine::GameObject& o) {
                const bool text = engine::Get<engine::UiText>(o) && !engine::Get<engine::UiText>(o)->text.empty();
                if (!engine::ActiveInHierarchy(o) || !engine::Get<engine::UiRect>(o) ||
                    (!text && !engine::Get<engine::UiButton>(o)))
                    return;
                EXPECT_GE(engine::Get<engine::UiRect>(o)->ScreenRect().y, strip - 0.5f)
                    << screen.name << ": " << PathOf(o) << " lies under the banner";
            });
        }
        engine::SetActive(*v.panel, false);
    }
}

// The house adverts with every promo the game hands them (its weeks and
// songs, as the game sets them up).
TEST_P(Layout, EveryTextOfTheHouseAdvertsShowsWholeAtItsSize) {
    const Screen screen = GetParam();
    TextCheck check;
    std::vector<ads::HousePromo> promos;
    for (std::size_t week = 1; week < content::kWeekNames.size(); ++week) {
        std::string songs = content::kWeekSongLists[week];
        for (std::size_t at; (at = songs.find("\\n")) != std::string::npos;) songs.replace(at, 2, ", ");
        promos.push_back({content::kWeekNames[week], "Story week " + std::to_string(week) + ": " + songs, "", ""});
    }
    for (const char* name : content::kFreePlaySongNames)
        promos.push_back({name, "A free-play song: unlock it and duel!", "", ""});
    ads::LocalAds local(promos, ads::LocalAdsSettings{});
    headless::HeadlessOptions options;
    options.ads = &local;
    options.settings.screenWidth = screen.w;
    options.settings.screenHeight = screen.h;
    headless::HeadlessRunner run(options);
    engine::SceneManager::Register("Plain", [](engine::Scene& scene) { scene.Create("Nothing"); });
    run.LoadScene("Plain");
    auto close = [&] {
        for (engine::GameObject* o : run.FindByPath("CloseAd")) {
            auto calls = engine::Get<engine::UiButton>(*o)->onClick;  // as a press would, closable yet or not
            for (auto& call : calls) call();
            break;
        }
        run.RunFrame();
    };
    for (std::size_t i = 0; i < promos.size(); ++i) {
        for (platform::AdUnit unit : {platform::AdUnit::Interstitial, platform::AdUnit::RewardedVideo,
                                      platform::AdUnit::Offerwall}) {
            local.Preview(unit);
            run.RunFrame();
            check.ExpectAllWhole(std::string(screen.name) + " " + platform::AdUnitName(unit) + " of " +
                                 promos[i].title);
            close();
        }
    }
    local.Preview(platform::AdUnit::Banner);
    for (std::size_t i = 0; i < promos.size(); ++i) {
        local.HideBanner();
        local.DisplayBanner();
        run.RunFrame();
        check.ExpectAllWhole(std::string(screen.name) + " banner");
    }
}

#endif  // ARROWDUEL_TEXT_LAYOUT

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         testing::Values(Screen{"reference 540x960", 540, 960}, Screen{"tall phone 1080x2340", 1080, 2340},
                                         Screen{"tallest phone 1080x2520", 1080, 2520},
                                         Screen{"page on a tall phone 540x1169", 540, 1169},
                                         Screen{"tablet 1536x2048", 1536, 2048}));

}  // namespace
