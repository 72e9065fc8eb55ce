/*
 * Builds and resolves addresses with libcurl's URL handle instead of editing strings.
 * ResolveAddress and FileAddress both fill a handle owned by Url, and Whole turns it back into
 * text. Each checks Curl().Available() before its first libcurl call, because the call pointers
 * may be null otherwise, and gives "" on failure.
 */
#include "backends/web/Addresses.h"

#include <memory>

#include "backends/web/CurlCalls.h"

namespace web {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// The text comes from libcurl's allocator, so it is copied and given back through curl_free.
std::string Whole(CURLU* u) {
    char* text = nullptr;
    if (Curl().url_get(u, CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return {};
    std::string out = text;
    Curl().free(text);
    return out;
}

}  // namespace

std::string ResolveAddress(const std::string& base, const std::string& reference) {
    if (!Curl().Available()) return {};
    Url u(Curl().url());
    if (!u || reference.empty()) return {};
    // Any scheme is parsed (so that a "javascript:" link can be named and
    // refused); spaces and other bytes are escaped rather than refused.
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;
    if (!base.empty() && Curl().url_set(u.get(), CURLUPART_URL, base.c_str(), flags) != CURLUE_OK) return {};
    // Setting a URL on a handle that already holds one resolves it: c.html against /a/b.html gives
    // /a/c.html.
    if (Curl().url_set(u.get(), CURLUPART_URL, reference.c_str(), flags) != CURLUE_OK) return {};
    return Whole(u.get());
}

std::string FileAddress(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) absolute = file;
    if (!Curl().Available()) return {};
    Url u(Curl().url());
    if (!u) return {};
    Curl().url_set(u.get(), CURLUPART_SCHEME, "file", 0);
    Curl().url_set(u.get(), CURLUPART_PATH, absolute.lexically_normal().generic_string().c_str(), CURLU_URLENCODE);
    return Whole(u.get());
}

}  // namespace web
