#pragma once
// The more-games panel's configuration: where its list of games comes from
// and the bounds of every transfer it makes.
#include <cstddef>
#include <string>

#include "platform/Web.h"

namespace data {

struct MoreGamesSettings {
    // The address of the list (http, https or file). Empty: the list shipped
    // with the game's content (the app fills it in).
    std::string serverUrl;
    // file:// address of the folder of pages shipped with the game, which a
    // file list may link to (the app sets it to the shipped list's folder).
    std::string shippedPagesUrl;
    int connectTimeoutMs = 5000;
    int listTimeoutMs = 15000;          // the whole list transfer
    int iconTimeoutMs = 15000;          // each icon's transfer
    int maxListBytes = 1 << 20;         // 1 MiB
    int maxIconBytes = 2 << 20;         // 2 MiB
    int maxIconSide = 1024;             // pixels
    int maxRedirects = 3;
    int maxGames = 50;                  // games past this are left out

    platform::WebLimits ListLimits() const { return Limits(listTimeoutMs, maxListBytes); }
    platform::WebLimits IconLimits() const { return Limits(iconTimeoutMs, maxIconBytes); }

private:
    platform::WebLimits Limits(int totalMs, int bytes) const {
        platform::WebLimits l;
        l.connectTimeoutMs = connectTimeoutMs;
        l.totalTimeoutMs = totalMs;
        l.maxBytes = static_cast<std::size_t>(bytes > 0 ? bytes : 0);
        l.maxRedirects = maxRedirects;
        l.maxImageSide = maxIconSide;
        return l;
    }
};

// Where the shipped list lives, under the content folder.
inline constexpr const char* kShippedMoreGamesList = "MoreGames/games.json";

}  // namespace data
