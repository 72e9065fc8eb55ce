/*
 * Decides whether an address may be opened and, when it may, passes it to one of two callbacks.
 * MayOpen checks length and characters first, then applies the rules of the address's scheme, and
 * refuses a scheme it has no rules for. Open runs that check, sends the game's own links to
 * inGame_ and the rest to handOver_, logs a refusal or failure, and reports the final result to
 * the observer.
 */
#include "backends/services/CheckedUrlOpener.h"

#include <algorithm>
#include <cctype>

#include "data/GameLinks.h"

namespace services {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxUrlLength = 2048;

// `prefix` must be in lower case, since only the characters of `s` are lowered before comparing.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The address as it may appear in a log line: printable, and not too long.
std::string Printable(const std::string& url) {
    std::string out;
    // Refused addresses are logged too, so control characters can reach this point; as '?' they
    // can't break the log line in two.
    for (char c : url.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (url.size() > 200) out += "...";
    return out;
}

// `rest` is what follows "://". From "example.org:8080/a" the authority is "example.org:8080", the
// host "example.org" and the port "8080". An '@' is refused because the text before it would be
// user information, with the real host after it. A second colon ends up in the port and fails the
// digit test.
bool WebHostValid(const std::string& rest) {
    // The host runs to the first '/', '?' or '#'; a port may follow it.
    std::size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    std::string host = authority.substr(0, authority.find(':'));
    if (host.empty()) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (auto colon = authority.find(':'); colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool InsideShipped(const fs::path& file, const std::vector<fs::path>& shipped) {
    std::error_code ec;
    // Resolves symbolic links and "..", so a link inside a shipped folder that points out of it is
    // judged by its target. A file that does not exist fails here.
    fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec)) return false;
    for (const fs::path& folder : shipped) {
        fs::path root = fs::canonical(folder, ec);
        if (ec) continue;
        auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        if (r == root.end()) return true;
    }
    return false;
}

}  // namespace

// `reason` may be null, and is written only on refusal.
bool MayOpen(const std::string& url, const std::vector<fs::path>& shippedFolders, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (url.empty()) return refuse("the address is empty");
    if (url.size() > kMaxUrlLength) return refuse("the address is too long");
    // Unsigned, so that bytes above 0x7f don't turn negative and count as <= 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '<' || c == '>' || c == '`')
            return refuse("the address holds a character no address may hold");
    if (StartsWithNoCase(url, "https://")) {
        if (!WebHostValid(url.substr(8))) return refuse("the address has no valid host");
        return true;
    }
    if (StartsWithNoCase(url, "http://")) {
        if (!WebHostValid(url.substr(7))) return refuse("the address has no valid host");
        return true;
    }
    if (StartsWithNoCase(url, "file://")) {
        std::string path = url.substr(7);
        if (path.find('%') != std::string::npos || path.find_first_of("?#") != std::string::npos)
            return refuse("a file address must name a shipped file plainly");
        if (path.empty() || path[0] != '/') return refuse("a file address must be absolute");
        if (!InsideShipped(path, shippedFolders)) return refuse("the file is not one of the game's shipped files");
        return true;
    }
    if (StartsWithNoCase(url, data::kGameLinkScheme)) {
        if (!data::ReadGameLink(url)) return refuse("the game's links name a week or a song by its number");
        return true;
    }
    return refuse("only http, https, the game's own files and its own links are opened");
}

CheckedUrlOpener::CheckedUrlOpener(HandOver handOver, std::vector<fs::path> shippedFolders, platform::LogSink* log,
                                   Observer observer, HandOver inGame)
    : handOver_(std::move(handOver)),
      shipped_(std::move(shippedFolders)),
      log_(log),
      observer_(std::move(observer)),
      inGame_(std::move(inGame)) {}

bool CheckedUrlOpener::Open(const std::string& url) {
    std::string reason;
    bool opened = MayOpen(url, shipped_, &reason);
    const bool gameLink = opened && data::ReadGameLink(url).has_value();
    // Without inGame_ a game link is refused here, so it never falls through to handOver_.
    if (gameLink && !inGame_) {
        opened = false;
        reason = "nothing in this program follows the game's links";
    }
    if (!opened) {
        if (log_) log_->Write("Not opening " + Printable(url) + ": " + reason);
    } else if (gameLink) {
        if (!inGame_(url)) {
            opened = false;
            if (log_) log_->Write("The game could not follow " + Printable(url));
        }
    } else if (handOver_ && !handOver_(url)) {
        opened = false;
        if (log_) log_->Write("The system could not open " + Printable(url));
    }
    // Runs for refused addresses as well, and after the callbacks, so `opened` includes their
    // outcome.
    if (observer_) observer_(url, opened);
    return opened;
}

}  // namespace services
