#pragma once
// One of the maker's other games, as the more-games list names it.
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "moregames/JsonHelper.h"

namespace game {

struct Game {
    std::string Name;
    std::string Description;
    std::shared_ptr<const engine::Sprite> Icon;  // filled once its picture has arrived
    std::string IconUrl;
    std::string Link;
};

// Fills a game from one object of the list, by the members' exact names.
inline void FromJson(const JsonMembers& members, Game& game) {
    game.Name = members.Text("Name");
    game.Description = members.Text("Description");
    game.IconUrl = members.Text("IconUrl");
    game.Link = members.Text("Link");
}

}  // namespace game
