#pragma once
// The web as the game reaches it: fetch a text, or fetch a picture and decode
// it into a texture. A request works in the background; the routine that
// made it polls IsDone() once per frame, on the game's thread, until the
// request has finished, and then reads its result.
//
//     request_ = web->GetText(serverUrl, limits);
//     co_await engine::wait_until([this] { return request_->IsDone(); });
//     if (request_->Result() == platform::WebResult::Success) Use(request_->Text());
//
// Every transfer is bounded by its WebLimits, whatever the other end does.
// Destroying a request cancels it: nothing of it reaches its owner afterwards.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Renderer.h"

namespace platform {

struct WebLimits {
    long connectTimeoutMs = 5000;   // to reach the server
    long totalTimeoutMs = 20000;    // for the whole transfer, redirects included
    std::size_t maxBytes = 1 << 20; // of the answer's body
    int maxRedirects = 3;           // followed, to http(s) addresses only
    int maxImageSide = 1024;        // pictures: widest and tallest accepted, in pixels
};

enum class WebResult {
    Pending,
    Success,
    // Nothing answered: no connection, a time-out, a transfer cut off, a
    // file that is not there.
    NetworkError,
    // Something answered, but not with what was asked for: a status other
    // than 2xx, an answer above the size limit, a redirect refused, a
    // picture that is not a PNG or JPEG of an accepted size.
    BadAnswer,
};

class WebRequest {
public:
    virtual ~WebRequest() = default;
    // True once the request has finished; polled on the game's thread (a
    // picture becomes a texture inside this call).
    virtual bool IsDone() = 0;
    // Pending until IsDone() has returned true.
    virtual WebResult Result() const = 0;
    // Why it failed, in a few words ("" on success).
    virtual const std::string& Error() const = 0;
    // The HTTP status (0 for a file, or when nothing answered).
    virtual long StatusCode() const = 0;
    // The body of a text request.
    virtual const std::string& Text() const = 0;
    // The texture of a picture request (null unless it succeeded).
    virtual std::shared_ptr<Texture> GetTexture() const = 0;
    // Bytes of body the client accepted from the other end.
    virtual std::size_t BytesAccepted() const = 0;
};

class Web {
public:
    virtual ~Web() = default;
    // Addresses are http, https or file.
    virtual std::unique_ptr<WebRequest> GetText(const std::string& url, const WebLimits& limits) = 0;
    virtual std::unique_ptr<WebRequest> GetTexture(const std::string& url, const WebLimits& limits) = 0;
    // `reference` (absolute, or relative to `base`) as a whole address with
    // its scheme in lower case; "" when it is no address.
    virtual std::string Resolve(const std::string& base, const std::string& reference) const = 0;
};

}  // namespace platform
