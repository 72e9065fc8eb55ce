#pragma once
// The more-games panel: a button in a menu that shows the first of the
// maker's other games and opens its page.
//
// When the scene starts it fetches the list of games (a JSON array of
// objects with "Name", "Description", "IconUrl" and "Link") from serverUrl,
// then each game's icon, one at a time in list order, and once the last has
// arrived puts the first game's icon on the button. A press opens the first
// game's link once the list has arrived. Nothing is kept between visits.
//
//   - the list cannot be reached (no connection, a time-out): the panel hides;
//   - an answer that is no list (a status other than 2xx, a body that is not
//     an array of games): the button keeps the scene's picture and a press
//     does nothing; so does an empty list;
//   - an icon that fails: that game gets defaultIcon, the others still come;
//   - past maxGames the list is cut.
//
// What a list may name: a list fetched over http(s) names http(s) icons and
// links only; a file list (the one shipped with the game) may also name
// icons in files, and pages under shippedPagesUrl. Addresses may be relative
// to the list's own. Anything else (javascript:, file: from a server, a
// command) is refused with one log line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/MoreGamesSettings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "moregames/Game.h"
#include "platform/Web.h"

namespace game {

class Demo : public engine::Component {
public:
    engine::Ref<engine::UiImage> moreGamesIcon;
    engine::Ref<engine::GameObject> moreGamesParent;
    std::string serverUrl;
    std::optional<std::vector<Game>> allGames;  // absent until the list has arrived
    std::shared_ptr<const engine::Sprite> defaultIcon;
    // The bounds of every transfer, and the longest list kept.
    data::MoreGamesSettings limits;
    // file:// address of the folder whose pages a file list may link to.
    std::string shippedPagesUrl;

    // Where the panel stands: fetching the list, then hidden (final), or
    // fetching icons and then showing the first game's (final); NoList when
    // the answer held no games (final).
    enum class State { FetchingList, Hidden, NoList, FetchingIcons, Shown };
    State state() const { return state_; }

    void Start() override;
    // Bound to the icon button.
    void OnMoreGamesClick();

private:
    engine::Routine GetGames();
    engine::Routine GetGamesIcones();
    void DrawUI();
    void Hide();
    // The whole address of an icon or link named by the list, or "" when the
    // list may not name it.
    std::string Admit(const std::string& reference, bool link) const;

    State state_ = State::FetchingList;
    platform::Web* web_ = nullptr;
    std::string listUrl_;  // the list's whole address
    std::unique_ptr<platform::WebRequest> request_;  // the transfer running now
};

}  // namespace game
