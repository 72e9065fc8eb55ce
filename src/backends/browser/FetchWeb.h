#pragma once
// The web in the browser page: the browser's own fetch() carries each
// transfer (the page has no libcurl and no worker threads), and its outcome
// comes back on the page's one thread between frames, where the game's next
// poll of IsDone() finds it. The answers keep the same rules as the desktop's
// service (web::WebJob): a status other than 2xx or a body past the cap is a
// bad answer, a picture must decode within its limits.
//
// What fetch() leaves to the browser: the connection itself (no separate
// connect time-out: the whole transfer has WebLimits::totalTimeoutMs), the
// redirects (none when maxRedirects is 0, else as many as the browser
// follows, to http(s) only), and the page's cross-origin rules (a list on
// another server needs its CORS header). No cookies are sent. Addresses are
// http and https; anything else is refused at once.
//
// The transport is a seam: the page's is page.js's ArrowDuelFetch (through
// EM_JS, PageFetchTransport); tests give a scripted one.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Renderer.h"
#include "platform/Web.h"

namespace web {
struct WebJob;
}

namespace browser {

class FetchTransport {
public:
    virtual ~FetchTransport() = default;
    // Starts transfer `id`; its outcome comes back through FetchWeb::Answered
    // or FetchWeb::Failed, later, never from inside Start.
    virtual void Start(int id, const std::string& url, const platform::WebLimits& limits) = 0;
    // Stops transfer `id`: nothing of it comes back afterwards.
    virtual void Abort(int id) = 0;
    // `reference` resolved against `base` by the browser's address parser.
    virtual std::string Resolve(const std::string& base, const std::string& reference) const = 0;
};

class FetchWeb : public platform::Web {
public:
    // `renderer` makes the textures of pictures.
    FetchWeb(FetchTransport& transport, platform::Renderer* renderer);
    // Stops every transfer still running; their requests never complete.
    ~FetchWeb() override;
    FetchWeb(const FetchWeb&) = delete;
    FetchWeb& operator=(const FetchWeb&) = delete;

    std::unique_ptr<platform::WebRequest> GetText(const std::string& url, const platform::WebLimits& limits) override;
    std::unique_ptr<platform::WebRequest> GetTexture(const std::string& url,
                                                     const platform::WebLimits& limits) override;
    std::string Resolve(const std::string& base, const std::string& reference) const override;

    // From the transport. A whole answer: its HTTP status and body (cut off
    // by the transport once it passed the cap: `overCap`).
    void Answered(int id, long status, std::string body, bool overCap);
    // Nothing usable came: a network error (no connection, time-out) or a
    // bad answer the transport saw first (a status, an announced size).
    void Failed(int id, platform::WebResult failure, const std::string& why, long status);

    // Transfers started and not yet ended (or stopped).
    std::size_t Running() const { return running_.size(); }

private:
    std::unique_ptr<platform::WebRequest> Submit(const std::string& url, const platform::WebLimits& limits,
                                                 bool picture);
    // The running job `id`, taken out of the running list (null if unknown).
    std::shared_ptr<web::WebJob> Take(int id);

    FetchTransport& transport_;
    platform::Renderer* renderer_;
    int nextId_ = 1;
    std::unordered_map<int, std::shared_ptr<web::WebJob>> running_;
    // Lets a request that outlives the service know it is gone.
    std::shared_ptr<FetchWeb*> self_;
};

}  // namespace browser
