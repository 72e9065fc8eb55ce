/*
 * Answers web requests from a table of prepared answers, with no network. Make() records the
 * address, looks up its answer and wraps a WebJob in a request. Polling that request counts up to
 * the answer's turn, fills the job through FinishAnswer() or Fail(), and then lets the inner
 * JobRequest collect it in the same call. The live and cancelled counters are shared with the
 * requests, so a request may outlive the service that made it.
 */
#include "backends/web/ScriptedWeb.h"

#include "backends/web/Addresses.h"
#include "backends/web/WebJob.h"

namespace web {
namespace {

// A request whose answer is handed over on its n-th poll.
class ScriptedRequest : public platform::WebRequest {
public:
    ScriptedRequest(std::shared_ptr<WebJob> job, ScriptedWeb::Answer answer, platform::Renderer* renderer,
                    std::shared_ptr<int> live, std::shared_ptr<int> cancelled)
        : job_(job), answer_(std::move(answer)), inner_(job, renderer), live_(std::move(live)),
          cancelled_(std::move(cancelled)) {
        ++*live_;
    }
    ~ScriptedRequest() override {
        --*live_;
        if (!innerDone_) ++*cancelled_;
    }

    bool IsDone() override {
        // The order of the tests matters: polls_ rises only while the request is open and its
        // answer is not Never. With polls = 3 the first two calls return false and the third fills
        // the job; 0 and 1 both finish on the first call.
        if (!innerDone_ && answer_.kind != ScriptedWeb::Answer::Kind::Never && ++polls_ >= answer_.polls &&
            !job_->finished) {
            if (answer_.kind == ScriptedWeb::Answer::Kind::Unreachable) {
                job_->Fail(platform::WebResult::NetworkError, "could not connect");
            } else {
                // What a real transfer would have taken in before its cap.
                job_->accepted = std::min(answer_.body.size(), job_->limits.maxBytes);
                // Status 0 stands for a file, so it is passed as not over HTTP and skips the 2xx
                // check.
                job_->FinishAnswer(answer_.status, answer_.status != 0, answer_.body);
            }
        }
        innerDone_ = inner_.IsDone();
        return innerDone_;
    }
    platform::WebResult Result() const override { return inner_.Result(); }
    const std::string& Error() const override { return inner_.Error(); }
    long StatusCode() const override { return inner_.StatusCode(); }
    const std::string& Text() const override { return inner_.Text(); }
    std::shared_ptr<platform::Texture> GetTexture() const override { return inner_.GetTexture(); }
    std::size_t BytesAccepted() const override { return inner_.BytesAccepted(); }

private:
    std::shared_ptr<WebJob> job_;
    ScriptedWeb::Answer answer_;
    JobRequest inner_;
    std::shared_ptr<int> live_, cancelled_;
    int polls_ = 0;
    bool innerDone_ = false;
};

}  // namespace

std::unique_ptr<platform::WebRequest> ScriptedWeb::Make(const std::string& url, const platform::WebLimits& limits,
                                                        bool picture) {
    requests_.push_back(url);
    auto job = std::make_shared<WebJob>();
    job->url = url;
    job->limits = limits;
    job->picture = picture;
    auto found = answers_.find(url);
    // The answer is copied into the request, so a later Serve() for the same address affects new
    // requests only.
    Answer answer = found != answers_.end() ? found->second : Unreachable();
    return std::make_unique<ScriptedRequest>(job, std::move(answer), renderer_, live_, cancelled_);
}

std::unique_ptr<platform::WebRequest> ScriptedWeb::GetText(const std::string& url, const platform::WebLimits& limits) {
    return Make(url, limits, false);
}

std::unique_ptr<platform::WebRequest> ScriptedWeb::GetTexture(const std::string& url,
                                                              const platform::WebLimits& limits) {
    return Make(url, limits, true);
}

std::string ScriptedWeb::Resolve(const std::string& base, const std::string& reference) const {
    return ResolveAddress(base, reference);
}

}  // namespace web
