// The settings reader (the data folder's settings.json) on any bytes: it
// ends, and a file that is refused whole leaves the defaults.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    data::Settings settings;
    std::vector<std::string> problems;
    if (!data::ReadSettings(text, settings, &problems) &&
        (settings.app.packageId != data::Settings{}.app.packageId ||
         settings.moreGames.serverUrl != data::Settings{}.moreGames.serverUrl))
        __builtin_trap();  // a refused file changes nothing
    (void)data::StoreListingAddress(settings);
    return 0;
}
