#pragma once
// The name of every scene the game registers, named once. Scenes load one
// another by these names, the command line's --scene and the settings
// file's consent.nextScene name them, and play files and tests load them:
// the values are part of the game's interface and never change.
namespace game {

inline constexpr const char* kConsentSceneName = "Consent";            // the first scene: the advert start-up
inline constexpr const char* kTitleSceneName = "Main";                 // the title
inline constexpr const char* kModesSceneName = "GameModes";            // the mode choice
inline constexpr const char* kStorySceneName = "StoryMode";            // the story week selector
inline constexpr const char* kFreePlaySceneName = "FreePlayMode";      // the free-play song list
inline constexpr const char* kGameSceneName = "Prototype_Protrait";    // the song itself
inline constexpr const char* kSettingsSceneName = "Settings";          // the player's settings
inline constexpr const char* kCalibrationSceneName = "Calibration";    // the audio offset, from the settings
inline constexpr const char* kMoreGamesSceneName = "MoreGames";        // the more-games panel on its own
inline constexpr const char* kDemoSceneName = "Demo";                  // the engine's demo, when no game scene is there

}  // namespace game
