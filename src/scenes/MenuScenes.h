#pragma once
#include "data/Settings.h"
#include "engine/SceneManager.h"

namespace game {
// The menu scenes: the title "Main", the mode choice "GameModes", the story
// week selector "StoryMode" and the free-play list "FreePlayMode".
void BuildTitleScene(engine::Scene& scene, const data::Settings& settings);
void BuildModesScene(engine::Scene& scene, const data::Settings& settings);
void BuildStoryScene(engine::Scene& scene, const data::Settings& settings);
void BuildFreePlayScene(engine::Scene& scene, const data::Settings& settings);
}  // namespace game
