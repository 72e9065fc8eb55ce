#pragma once
// The more-games panel's configuration: where its list of games comes from
// and the bounds of every transfer it makes.
#include <cstddef>
#include <string>

#include "platform/Web.h"

namespace data {

struct MoreGamesSettings {
    // The address of the list (http, https or file). Empty: the list shipped
    // with the game's content.
    std::string serverUrl;
    // file:// address of the folder of pages shipped with the game, which a
    // file list may link to (the app sets it to the shipped list's folder).
    std::string shippedPagesUrl;
    long connectTimeoutMs = 5000;
    long listTimeoutMs = 15000;           // the whole list transfer
    long iconTimeoutMs = 15000;           // each icon's transfer
    std::size_t maxListBytes = 1 << 20;   // 1 MiB
    std::size_t maxIconBytes = 2 << 20;   // 2 MiB
    int maxIconSide = 1024;               // pixels
    int maxRedirects = 3;
    int maxGames = 50;                    // games past this are left out

    platform::WebLimits ListLimits() const {
        return {connectTimeoutMs, listTimeoutMs, maxListBytes, maxRedirects, maxIconSide};
    }
    platform::WebLimits IconLimits() const {
        return {connectTimeoutMs, iconTimeoutMs, maxIconBytes, maxRedirects, maxIconSide};
    }
};

// Where the shipped list lives, under the content folder.
inline constexpr const char* kShippedMoreGamesList = "MoreGames/games.json";

}  // namespace data
