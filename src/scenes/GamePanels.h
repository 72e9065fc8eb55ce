#pragma once
// The game scene's panels around a song, built and wired for GameScene.cpp:
//
//   Canvas
//     GamePlayPanel        (made by the scene) + PauseBtn, GetReady_txt
//     PausePanel           RESUME, REPLAY, MENU; Banner (BannerCtrl), put
//                          away as soon as the song goes on
//     WinPanel             title, coins with their count-up, score lines,
//                          CLAIM x4, NEXT (children img, TextFR, Text),
//                          REPLAY, MENU, a rate-us star (RateUs: the store
//                          listing, as the title's RATE US)
//       NextSongPanel      the next free-play song: picture, name, week
//     LosePanel            title, coins, score lines, CLAIM x4, REPLAY, MENU
//     CannotStartPanel     the message and BACK TO TITLE
//     LoadingPnl           Loading_txt ("CHARTING 40 %"): a song of only
//                          audio charted before it starts
//     NotePnl              Note_txt: "No video available right now. ..."
//
// Every control carries the name of the operation it is bound to.
#include "engine/Component.h"
#include "engine/SceneManager.h"

namespace game {

class UiManager;

void BuildGamePanels(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& gamePlayPanel,
                     UiManager& ui);

}  // namespace game
