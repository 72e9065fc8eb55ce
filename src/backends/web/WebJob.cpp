/*
 * Turns a finished transfer into a result and hands it to the game. The carrying side calls
 * FinishAnswer() or Fail(), which fill the WebJob under its lock and set `finished` last;
 * JobRequest::IsDone() takes the same lock and moves the outcome into its own fields. From then on
 * the getters for the result, error, status, text and texture read those fields without locking.
 */
#include "backends/web/WebJob.h"

namespace web {

using platform::WebResult;

void WebJob::FinishAnswer(long httpStatus, bool overHttp, std::string answerBody) {
    if (overHttp && (httpStatus < 200 || httpStatus > 299)) {
        Fail(WebResult::BadAnswer, "HTTP status " + std::to_string(httpStatus), httpStatus);
        return;
    }
    if (answerBody.size() > limits.maxBytes) {
        Fail(WebResult::BadAnswer, "answer larger than " + std::to_string(limits.maxBytes) + " bytes", httpStatus);
        return;
    }
    std::optional<media::DecodedPicture> decoded;
    std::string why;
    // Decoding runs before the lock is taken, so a frame polling the job does not wait for it.
    if (picture) {
        decoded = media::DecodePicture(answerBody, limits.maxImageSide, why);
        if (!decoded) {
            Fail(WebResult::BadAnswer, why, httpStatus);
            return;
        }
        answerBody.clear();
    }
    std::lock_guard<std::mutex> hold(lock);
    status = httpStatus;
    body = std::move(answerBody);
    pixels = std::move(decoded);
    result = WebResult::Success;
    finished = true;
}

void WebJob::Fail(WebResult failure, std::string why, long httpStatus) {
    std::lock_guard<std::mutex> hold(lock);
    result = failure;
    error = std::move(why);
    status = httpStatus;
    body.clear();
    pixels.reset();
    finished = true;
}

JobRequest::JobRequest(std::shared_ptr<WebJob> job, platform::Renderer* renderer, std::function<void()> onCancel)
    : job_(std::move(job)), renderer_(renderer), onCancel_(std::move(onCancel)) {}

JobRequest::~JobRequest() {
    // done_ is set by IsDone(), so a job that finished but was not polled since still counts as
    // cancelled here.
    if (done_) return;
    job_->cancelled = true;
    if (onCancel_) onCancel_();
}

bool JobRequest::IsDone() {
    if (done_) return true;
    std::optional<media::DecodedPicture> pixels;
    {
        std::lock_guard<std::mutex> hold(job_->lock);
        if (!job_->finished) return false;
        result_ = job_->result;
        error_ = job_->error;
        status_ = job_->status;
        text_ = std::move(job_->body);
        pixels = std::move(job_->pixels);
    }
    // The lock is already released, so making the texture does not hold up the carrying side. A
    // picture that yields no texture turns Success into BadAnswer.
    done_ = true;
    if (result_ == WebResult::Success && job_->picture) {
        if (pixels && renderer_) texture_ = renderer_->CreateTexture(pixels->width, pixels->height, pixels->rgba.data());
        if (!texture_) {
            result_ = WebResult::BadAnswer;
            error_ = renderer_ ? "the picture could not become a texture" : "no renderer for pictures";
        }
    }
    return true;
}

}  // namespace web
