#pragma once
// The web through libcurl, on a worker thread of its own, one transfer at a
// time in the order asked. A frame never waits for it: the game polls its
// requests, and a cancelled request (one that was destroyed) ends its
// transfer at once. The worker exists only while there is work; destroying
// the service cancels everything and joins it.
//
// Every transfer keeps to its WebLimits: connect and total time-outs, a cap
// on the bytes of body accepted (larger answers are cut off and refused),
// redirects limited in number and to http(s) only, no compressed encodings
// asked for. Schemes: http, https and file (a file is read by the worker
// itself: only a regular file, opened without waiting, up to the same cap,
// so that a FIFO or a device in its place cannot hold the worker, and with it
// the game's quit, for ever). libcurl is opened by the first
// service made (CurlCalls.h); without it every request fails at once.
#include <memory>
#include <string>

#include "backends/web/WebJob.h"
#include "platform/Renderer.h"
#include "platform/Web.h"

namespace web {

class CurlWeb : public platform::Web {
public:
    // `renderer` makes the textures of pictures (on the game's thread).
    explicit CurlWeb(platform::Renderer* renderer);
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    std::unique_ptr<platform::WebRequest> GetText(const std::string& url, const platform::WebLimits& limits) override;
    std::unique_ptr<platform::WebRequest> GetTexture(const std::string& url,
                                                     const platform::WebLimits& limits) override;
    std::string Resolve(const std::string& base, const std::string& reference) const override;

    // Whether the worker thread is running now.
    bool WorkerRunning() const;
    // The most bytes of body any one transfer accepted so far.
    std::size_t LargestBodyAccepted() const;

    // The worker's side, shared with the requests (inside CurlWeb.cpp).
    struct Shared;

private:
    std::unique_ptr<platform::WebRequest> Submit(const std::string& url, const platform::WebLimits& limits,
                                                 bool picture);
    platform::Renderer* renderer_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace web
