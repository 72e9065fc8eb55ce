/*
 * Turns each request into a job filed under a number, which the transport hands back with the
 * outcome. Submit files the job and starts the transfer; Answered or Failed later takes it out
 * through Take and settles it. A dropped request goes through Take as well, so whichever of
 * answer, failure or drop comes first ends the job, and the others find nothing.
 */
#include "backends/browser/FetchWeb.h"

#include "backends/web/WebJob.h"

namespace browser {
namespace {

using platform::WebResult;

// The scheme of a whole address, in lower case.
std::string SchemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme;
}

}  // namespace

FetchWeb::FetchWeb(FetchTransport& transport, platform::Renderer* renderer)
    : transport_(transport), renderer_(renderer), self_(std::make_shared<FetchWeb*>(this)) {}

// The shared pointer is nulled first: requests may outlive the service, and their drop callbacks
// look there before touching it.
FetchWeb::~FetchWeb() {
    *self_ = nullptr;
    for (auto& [id, job] : running_) transport_.Abort(id);
    running_.clear();
}

std::unique_ptr<platform::WebRequest> FetchWeb::Submit(const std::string& url, const platform::WebLimits& limits,
                                                       bool picture) {
    auto job = std::make_shared<web::WebJob>();
    job->url = url;
    job->limits = limits;
    job->picture = picture;
    const std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        // A refused address still gives a request, already failed, so the caller learns of it
        // through the same polling. No number is used up and the transport hears nothing.
        job->Fail(WebResult::BadAnswer, "the page reaches http and https addresses only");
        return std::make_unique<web::JobRequest>(job, renderer_);
    }
    const int id = nextId_++;
    running_.emplace(id, job);
    transport_.Start(id, url, limits);
    std::weak_ptr<FetchWeb*> service = self_;
    // The callback holds a weak link and the number, not `this`, so it does nothing once the
    // service is gone.
    return std::make_unique<web::JobRequest>(job, renderer_, [service, id] {
        // The request was dropped before its answer: its transfer stops.
        if (auto s = service.lock(); s && *s) {
            // Take gives null when the transfer has already ended, and then there is nothing to
            // abort.
            if ((*s)->Take(id)) (*s)->transport_.Abort(id);
        }
    });
}

std::unique_ptr<platform::WebRequest> FetchWeb::GetText(const std::string& url, const platform::WebLimits& limits) {
    return Submit(url, limits, false);
}

std::unique_ptr<platform::WebRequest> FetchWeb::GetTexture(const std::string& url,
                                                           const platform::WebLimits& limits) {
    return Submit(url, limits, true);
}

std::string FetchWeb::Resolve(const std::string& base, const std::string& reference) const {
    if (reference.empty()) return {};
    return transport_.Resolve(base, reference);
}

std::shared_ptr<web::WebJob> FetchWeb::Take(int id) {
    auto it = running_.find(id);
    if (it == running_.end()) return nullptr;
    auto job = std::move(it->second);
    running_.erase(it);
    return job;
}

void FetchWeb::Answered(int id, long status, std::string body, bool overCap) {
    auto job = Take(id);
    if (!job) return;  // stopped: nothing of it is reported
    // The body may run past the cap: with a cap of 1000 and 1200 bytes received, 1000 are counted
    // as accepted.
    job->accepted = std::min(body.size(), job->limits.maxBytes);
    if (overCap) {
        job->Fail(WebResult::BadAnswer, "answer larger than " + std::to_string(job->limits.maxBytes) + " bytes",
                  status);
        return;
    }
    job->FinishAnswer(status, true, std::move(body));
}

void FetchWeb::Failed(int id, WebResult failure, const std::string& why, long status) {
    auto job = Take(id);
    if (!job) return;
    // Any failure other than BadAnswer is reported as a network error.
    job->Fail(failure == WebResult::BadAnswer ? WebResult::BadAnswer : WebResult::NetworkError,
              why.empty() ? "transfer failed" : why, status);
}

}  // namespace browser
