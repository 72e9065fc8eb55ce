#pragma once
// The web by script, for tests that need no socket. Each address is given
// an answer; an answer arrives when its request has been polled a number of
// times (one poll a frame), or never. Answers go through the same rules as
// the real service: a status other than 2xx or a body above the size limit
// is a bad answer, and pictures are PNG or JPEG bytes decoded by the same
// decoder within the same limits. Addresses without an answer cannot be
// reached.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Web.h"

namespace web {

class ScriptedWeb : public platform::Web {
public:
    struct Answer {
        enum class Kind { Body, Unreachable, Never } kind = Kind::Body;
        long status = 200;    // 0: a file
        std::string body;
        int polls = 1;        // polls of the request before it is done
    };
    static Answer Body(std::string body, int polls = 1) { return {Answer::Kind::Body, 200, std::move(body), polls}; }
    static Answer Status(long status, std::string body = {}) { return {Answer::Kind::Body, status, std::move(body), 1}; }
    static Answer Unreachable(int polls = 1) { return {Answer::Kind::Unreachable, 0, {}, polls}; }
    static Answer Never() { return {Answer::Kind::Never, 0, {}, 1}; }

    explicit ScriptedWeb(platform::Renderer* renderer) : renderer_(renderer) {}

    void Serve(const std::string& url, Answer answer) { answers_[url] = std::move(answer); }

    std::unique_ptr<platform::WebRequest> GetText(const std::string& url, const platform::WebLimits& limits) override;
    std::unique_ptr<platform::WebRequest> GetTexture(const std::string& url,
                                                     const platform::WebLimits& limits) override;
    std::string Resolve(const std::string& base, const std::string& reference) const override;

    // Every address asked for, in order.
    const std::vector<std::string>& Requests() const { return requests_; }
    // Requests that exist now (made and not yet destroyed).
    int LiveRequests() const { return *live_; }
    // Requests destroyed before they were done.
    int Cancelled() const { return *cancelled_; }

private:
    std::unique_ptr<platform::WebRequest> Make(const std::string& url, const platform::WebLimits& limits,
                                               bool picture);
    platform::Renderer* renderer_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    std::shared_ptr<int> live_ = std::make_shared<int>(0);
    std::shared_ptr<int> cancelled_ = std::make_shared<int>(0);
};

}  // namespace web
