#pragma once
// The URL opener in front of the system's handler: only http and https
// addresses, and file:// addresses of the game's own shipped files, are
// handed over; the game's own links ("arrowduel://week/N",
// "arrowduel://song/I", written exactly so) go back to the game. Anything
// else is refused with one log line.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/LogSink.h"
#include "platform/UrlOpener.h"

namespace services {

// Whether `url` may go to the system's handler; when not, `reason` says why.
bool MayOpen(const std::string& url, const std::vector<std::filesystem::path>& shippedFolders,
             std::string* reason = nullptr);

class CheckedUrlOpener : public platform::UrlOpener {
public:
    // What hands an accepted address to the system (SDL_OpenURL on the
    // desktop; a recorder in scripts). True when the system took it.
    using HandOver = std::function<bool(const std::string& url)>;
    // Told of every address and whether it was opened.
    using Observer = std::function<void(const std::string& url, bool opened)>;

    // `inGame` takes the game's own links (none: they are refused).
    CheckedUrlOpener(HandOver handOver, std::vector<std::filesystem::path> shippedFolders, platform::LogSink* log,
                     Observer observer = {}, HandOver inGame = {});
    bool Open(const std::string& url) override;

private:
    HandOver handOver_;
    std::vector<std::filesystem::path> shipped_;
    platform::LogSink* log_;
    Observer observer_;
    HandOver inGame_;
};

}  // namespace services
