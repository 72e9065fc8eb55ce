// The mode scene "GameModes", top to bottom as it stands:
//
//   Main Camera
//   Canvas                 with the MenuManager and the MenuNavigator
//     Background           gradient
//     BackButton           back to the title
//     Title_txt            "SELECT MODE"
//     StartStoryMode       the story card: a week's picture, name and line
//     StartFreePlayMode    the free-play card
//     RateUsButton         the store listing
//     TransitionPnl        fades in when a mode is chosen (its animator is `panel`)
//     FocusFrame           the keyboard's frame
//   ClickAudio, MenuMusic, Ads (the reward managers)
#include <memory>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigator.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace look;

// Builds one clickable mode card: a coloured frame that takes the click, with the picture, title
// and line as its children. The name serves both as the object's name and as the one handed to
// Bind with the callback. The card is returned so that the caller can give it the first focus.
GameObject& ModeCard(engine::Scene& scene, const std::string& name, GameObject& canvas, float y, const std::string& title,
                     const std::string& line, const std::string& picture, engine::Color color,
                     std::function<void()> onClick) {
    const Vec2 size{440, 230};
    GameObject& card = Box(scene, name, canvas, {0.5f, y}, size);
    auto& frame = Image(card, RoundedSprite(size, 30, color, true));
    // The frame has to fill its whole box, whatever the sprite's own proportions.
    frame.preserveAspect = false;
    frame.raycastTarget = true;
    Bind(card, name, std::move(onClick));
    // Child places are fractions of the card, counted from its bottom. On a height of 230 the
    // picture's centre is at 142.6, so its 130 units start at 77.6, just above the title, whose
    // top is at 72.6.
    GameObject& art = Box(scene, "Picture", card, {0.5f, 0.62f}, {410, 130});
    Image(art, engine::Resources::Load<engine::Sprite>(picture));
    Label(scene, "Title_txt", card, {0.5f, 0.22f}, {420, 44}, title, 34, palette::kText, true);
    Label(scene, "Line_txt", card, {0.5f, 0.08f}, {420, 26}, line, 17, engine::Color(255, 255, 255, 220));
    return card;
}

// One state of eleven frames at 0.06 s each, 0.66 s in all, that raises the alpha of a white tint
// so the veil keeps its own colour.
std::shared_ptr<engine::AnimatorController> FadeController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "fade";
    engine::AnimationState fade{"fade", {}, false, "", ""};
    for (int i = 0; i <= 10; ++i) {
        engine::AnimationFrame f;
        f.duration = 0.06f;
        // The alpha runs 0, 25, 50 up to 250. A twelfth frame would give 275, which wraps to 19 in
        // a uint8_t, so a longer fade needs a smaller step.
        f.tint = engine::Color(255, 255, 255, static_cast<uint8_t>(25 * i));
        fade.frames.push_back(f);
    }
    c->states = {fade};
    return c;
}

}  // namespace

void BuildModesScene(engine::Scene& scene, const data::Settings& settings) {
    GameObject& canvas = MenuCanvas(scene);
    auto [menu, nav] = AddMenuControls(canvas, settings);
    // The callbacks hold this Ref and test it before each call, so a press that comes after the
    // menu is gone does nothing.
    Ref<MenuManager> m(menu);

    Backdrop(scene, canvas, palette::kDusk, palette::kNight);
    // Anchored to the top left corner, then moved 60 units right and down to bring the button
    // inside the canvas.
    IconButton(scene, "BackButton", canvas, {0, 1}, "back", "", palette::kBlue, [m] { if (m) m->BackButton(); })
        .Get<engine::UiRect>()->anchoredPosition = {60, -60};
    Label(scene, "Title_txt", canvas, {0.5f, 0.865f}, {440, 60}, "SELECT MODE", 40, palette::kText, true);

    GameObject& story = ModeCard(scene, "StartStoryMode", canvas, 0.64f, "STORY MODE",
                                 "Six weeks of duels, three difficulties", "Pictures/Weeks/Week1", palette::kOrange,
                                 [m] { if (m) m->StartStoryMode(); });
    ModeCard(scene, "StartFreePlayMode", canvas, 0.36f, "FREE PLAY", "Pick any song and play it your way",
             "Pictures/Weeks/Week2", palette::kBlue, [m] { if (m) m->StartFreePlayMode(); });
    nav.firstFocus = story;

    IconButton(scene, "RateUsButton", canvas, {0.5f, 0.12f}, "star", "RATE US", palette::kOrange,
               [m] { if (m) m->RateUsButton(); });

    GameObject& transition = Stretch(scene, "TransitionPnl", canvas);
    auto& veil = Image(transition, nullptr, palette::kNight);
    // The veil spans the canvas and catches the pointer, so while it shows, the cards beneath it
    // take no second press.
    veil.raycastTarget = true;
    auto& fade = transition.Add<engine::Animator>();
    fade.controller = FadeController();
    // Animator and object both start switched off, so the fade does not run when the scene opens.
    // The menu gets the animator as its panel.
    fade.SetEnabled(false);
    transition.SetActive(false);
    menu.panel = fade;

    nav.panels = {{transition, nullptr, {}}};
    nav.onBack = [m] { if (m) m->BackButton(); };
    // Comes last, once the menu's panel and the navigator's focus, panels and back action are all
    // set.
    MenuEnd(scene, settings, canvas, menu, nav);
}

}  // namespace game
