#pragma once
// Backgrounds, lane pieces and the small pictures of the menus and popups.
#include <memory>

#include "content/Art.h"
#include "engine/Animation.h"

namespace content {

inline constexpr int kWeeks = 6;

// A week's colours: sky (top and bottom), floor, and two accents.
struct WeekPalette {
    art::Color skyTop, skyBottom, floor, accent, accent2;
};
const WeekPalette& PaletteOf(int week);

// The stage of a week: a picture 1 unit wide and 2.4 tall, centred on the origin.
art::Shapes Background(int week);
// The week selector's picture of a week (about 2 x 1.2 units) and its round emblem (2 units across).
art::Shapes WeekPicture(int week);
art::Shapes WeekEmblem(int week);
// A free-play song's picture (index 0..17): the week's singer on a badge, 2 units across.
art::Shapes SongPicture(int index, int week);
// The judgement words.
art::Shapes JudgementPicture(const char* word, art::Color fill, art::Color rim);

// Lanes, 0 left, 1 down, 2 up, 3 right.
art::Color LaneColor(int lane);
float LaneAngle(int lane);  // degrees the up-pointing arrow is turned
art::Shapes LaneArrow(int lane);  // about 2.2 units across
enum class ReceptorLook { Idle, Press, Confirm };
art::Shapes Receptor(int lane, ReceptorLook look);
std::shared_ptr<engine::AnimatorController> ReceptorController(int lane);
std::shared_ptr<engine::AnimatorController> JuicyController();

}  // namespace content
