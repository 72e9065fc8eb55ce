/*
 * Joins FetchWeb to the page's JavaScript fetch. Requests go out through the transport's Start,
 * Abort and Resolve; outcomes come back through one C function, which finds its way to the
 * FetchWeb through the global `current` and that transport's Web(). Deliver must therefore have
 * been called before an outcome can arrive anywhere.
 */
#include "backends/browser/PageFetch.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace {

browser::PageFetchTransport* current = nullptr;

// Outcomes, as page.js names them.
enum Outcome { kAnswer = 0, kOverCap = 1, kBadAnswer = 2, kNetworkError = 3 };

// Copies a string made by the JavaScript side and frees it; null becomes "".
std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

EM_JS(void, arrowduel_fetch_start, (int id, const char* url, double totalMs, double maxBytes, int maxRedirects), {
    ArrowDuelFetch.start(id, UTF8ToString(url), totalMs, maxBytes, maxRedirects);
});

EM_JS(void, arrowduel_fetch_abort, (int id), { ArrowDuelFetch.abort(id); });

// A new string the caller frees, "" when the browser finds no address.
EM_JS(char*, arrowduel_fetch_resolve, (const char* base, const char* reference, int againstPage), {
    return ArrowDuelStore.newString(ArrowDuelFetch.resolve(UTF8ToString(base), UTF8ToString(reference), againstPage));
});

// page.js hands each outcome back here (it copies the body in and frees it).
extern "C" EMSCRIPTEN_KEEPALIVE void arrowduel_fetch_done(int id, int outcome, int status, const char* body, int size,
                                                          const char* why) {
    // With no transport, or none that has a receiver, the outcome is dropped.
    if (!current || !current->Web()) return;
    browser::FetchWeb& web = *current->Web();
    switch (outcome) {
        case kAnswer:
        case kOverCap:
            // The length is given explicitly, so zero bytes inside a body do not cut it short. A
            // null body becomes an empty one whatever `size` says.
            web.Answered(id, status, std::string(body ? body : "", body ? static_cast<std::size_t>(size) : 0),
                         outcome == kOverCap);
            break;
        case kBadAnswer:
            web.Failed(id, platform::WebResult::BadAnswer, why ? why : "", status);
            break;
        // Any outcome number not named above also counts as a network error.
        default:
            web.Failed(id, platform::WebResult::NetworkError, why ? why : "", status);
            break;
    }
}

namespace browser {

PageFetchTransport::PageFetchTransport() { current = this; }

PageFetchTransport::~PageFetchTransport() {
    // Clears the global only if it is still this transport, so one made later stays connected.
    if (current == this) current = nullptr;
}

void PageFetchTransport::Start(int id, const std::string& url, const platform::WebLimits& limits) {
    // Passed as doubles: a cap of 2^31 bytes or more would not fit the signed int parameter type
    // used for the other numbers.
    arrowduel_fetch_start(id, url.c_str(), static_cast<double>(limits.totalTimeoutMs),
                          static_cast<double>(limits.maxBytes), limits.maxRedirects);
}

void PageFetchTransport::Abort(int id) { arrowduel_fetch_abort(id); }

std::string PageFetchTransport::Resolve(const std::string& base, const std::string& reference) const {
    return Taken(arrowduel_fetch_resolve(base.c_str(), reference.c_str(), 0));
}

// The last argument, 1, asks for the page as the base, so the empty base string is not what the
// path is resolved against.
std::string PageAddress(const std::string& path) { return Taken(arrowduel_fetch_resolve("", path.c_str(), 1)); }

}  // namespace browser
