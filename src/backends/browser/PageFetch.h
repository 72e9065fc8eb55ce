#pragma once
// FetchWeb's transport in the page: web/page.js's ArrowDuelFetch, the
// browser's fetch() with an AbortController for time-outs and stops, and the
// body read piece by piece and cut off past the cap. Only one lives at a time
// (the page's answers come back to it by a plain C function).
#include "backends/browser/FetchWeb.h"

namespace browser {

class PageFetchTransport : public FetchTransport {
public:
    PageFetchTransport();
    ~PageFetchTransport() override;
    // Where the answers go (null: they are dropped).
    void Deliver(FetchWeb* web) { web_ = web; }

    void Start(int id, const std::string& url, const platform::WebLimits& limits) override;
    void Abort(int id) override;
    std::string Resolve(const std::string& base, const std::string& reference) const override;

    FetchWeb* Web() const { return web_; }

private:
    FetchWeb* web_ = nullptr;
};

// The address of `path` relative to the page itself (its own origin).
std::string PageAddress(const std::string& path);

}  // namespace browser
