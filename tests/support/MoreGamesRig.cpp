/*
 * Registers two scenes, one with the more-games panel and one with a bare object, and looks the
 * panel's parts up by name in the active scene on each call, so no pointer is kept across a scene
 * change.
 */
#include "MoreGamesRig.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "moregames/MoreGamesPanel.h"

namespace testing_moregames {

MoreGamesRig::MoreGamesRig(platform::Web& web, data::MoreGamesSettings settings) : settings_(std::move(settings)) {
    headless::HeadlessOptions options;
    options.web = &web;
    options.urlOpener = &urls;
    run = std::make_unique<headless::HeadlessRunner>(options);
    // The builder reads settings_ through this when the scene is made, so the scene may be loaded
    // only while the rig lives.
    engine::SceneManager::Register(kPanelScene, [this](engine::Scene& scene) {
        engine::GameObject& canvas = scene.Create("Canvas");
        canvas.Add<engine::Canvas>();
        game::BuildMoreGamesPanel(scene, canvas, settings_);
    });
    engine::SceneManager::Register(kOtherScene, [](engine::Scene& scene) { scene.Create("Nothing"); });
}

game::Demo* MoreGamesRig::demo() const {
    auto* panel = engine::SceneManager::GetActiveScene().Find("MoreGamesPnl");
    return panel ? panel->Get<game::Demo>() : nullptr;
}

// Needs the panel scene to be active, whereas demo() gives null when there is no panel.
engine::GameObject& MoreGamesRig::panel() const { return *engine::SceneManager::GetActiveScene().Find("MoreGamesPnl"); }

const engine::Sprite* MoreGamesRig::buttonPicture() const {
    auto* o = engine::SceneManager::GetActiveScene().Find("MoreGamesBtn");
    return o->Get<engine::UiImage>()->sprite.get();
}

}  // namespace testing_moregames
