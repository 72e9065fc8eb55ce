#pragma once
// Where the game's own links lead ("arrowduel://week/N", "arrowduel://song/I",
// data/GameLinks.h): the week selector opened on week N, or the free-play
// list with song I's row focused and scrolled into view.
#include <optional>
#include <string>

namespace game::links {

// A house advert's PLAY NOW: hands the promo's link to the address handler,
// which brings it back to Follow. Over a song (playing, paused or at an end
// panel) it does nothing: the advert only closes.
void OpenPromo(const std::string& link);

// Follows one of the game's own links: loads the scene it names. False for
// any other text, for a week or song the game does not have, and while
// another scene is loading (that one goes on).
bool Follow(const std::string& url);

// The week or the song a followed link asked for, taken once by the scene
// it opened.
std::optional<int> TakeWeek();
std::optional<int> TakeSong();

}  // namespace game::links
