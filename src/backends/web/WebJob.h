#pragma once
// What both web services share: the state of one transfer, passed from the
// side that carries it out (a worker thread, or a script) to the request the
// game polls, and the rules that turn an answer into a result.
#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/media/PictureDecoder.h"
#include "platform/Renderer.h"
#include "platform/Web.h"

namespace web {

struct WebJob {
    std::string url;
    platform::WebLimits limits;
    bool picture = false;

    std::atomic<bool> cancelled{false};  // the request was destroyed
    std::atomic<std::size_t> accepted{0};  // bytes of body taken so far

    // Written once by the carrying side, under the lock, then finished = true.
    std::mutex lock;
    bool finished = false;
    platform::WebResult result = platform::WebResult::Pending;
    std::string error;
    long status = 0;
    std::string body;                         // text requests
    std::optional<media::DecodedPicture> pixels;     // picture requests

    // Sets the outcome of an answer that arrived whole: a status other than
    // 2xx is a bad answer, and a picture must decode within its limits.
    void FinishAnswer(long httpStatus, bool overHttp, std::string answerBody);
    void Fail(platform::WebResult failure, std::string why, long httpStatus = 0);
};

// The request the game holds. IsDone() copies the finished state over (and
// makes the picture's texture, on the game's thread); destroying it marks the
// job cancelled and calls `onCancel` if the job had not finished.
class JobRequest : public platform::WebRequest {
public:
    JobRequest(std::shared_ptr<WebJob> job, platform::Renderer* renderer, std::function<void()> onCancel = {});
    ~JobRequest() override;

    bool IsDone() override;
    platform::WebResult Result() const override { return result_; }
    const std::string& Error() const override { return error_; }
    long StatusCode() const override { return status_; }
    const std::string& Text() const override { return text_; }
    std::shared_ptr<platform::Texture> GetTexture() const override { return texture_; }
    std::size_t BytesAccepted() const override { return job_->accepted.load(); }

private:
    std::shared_ptr<WebJob> job_;
    platform::Renderer* renderer_;
    std::function<void()> onCancel_;
    bool done_ = false;
    platform::WebResult result_ = platform::WebResult::Pending;
    std::string error_;
    long status_ = 0;
    std::string text_;
    std::shared_ptr<platform::Texture> texture_;
};

}  // namespace web
