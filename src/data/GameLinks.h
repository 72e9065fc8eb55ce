#pragma once
// The game's own links: "arrowduel://week/N" (the week selector on week N)
// and "arrowduel://song/I" (the free-play list at song I, its free-play
// index). A house advert's PLAY NOW hands one to the address handler, which
// passes the game's own links back to the game instead of the system.
// Header only: the address handler in front of the system reads them too.
#include <optional>
#include <string>

namespace data {

struct GameLink {
    enum class Kind { Week, Song };
    Kind kind = Kind::Week;
    int index = 0;
};

inline constexpr const char* kGameLinkScheme = "arrowduel://";
inline constexpr int kGameLinkMaxIndex = 999;

inline std::string WeekLink(int week) { return std::string(kGameLinkScheme) + "week/" + std::to_string(week); }

inline std::string SongLink(int freePlayIndex) {
    return std::string(kGameLinkScheme) + "song/" + std::to_string(freePlayIndex);
}

// The link `url` names, written exactly so ("arrowduel://week/" or
// "arrowduel://song/" and a whole number 0 to 999 in plain decimal, no sign,
// no leading zero, nothing after it); nothing for any other text.
inline std::optional<GameLink> ReadGameLink(const std::string& url) {
    const std::string scheme = kGameLinkScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    GameLink link;
    if (rest.rfind("week/", 0) == 0) link.kind = GameLink::Kind::Week;
    else if (rest.rfind("song/", 0) == 0) link.kind = GameLink::Kind::Song;
    else return std::nullopt;
    const std::string number = rest.substr(5);
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')) return std::nullopt;
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    link.index = value;
    return link;
}

}  // namespace data
