/*
 * Fetches addresses one at a time on a background thread and hands each outcome to its job. Submit
 * queues a job under Shared::lock and starts a worker when none runs; Work takes jobs from the
 * front until the queue is empty, then ends. Carry sends a file: address to ReadLocalFile and
 * other addresses through libcurl's multi handle, with OnBody collecting the body under the size
 * cap. A job ends in FinishAnswer or Fail, or in silence when it is cancelled or the service is
 * closing. The destructor sets stopping, wakes the worker and joins it before Shared can go.
 */
#include "backends/web/CurlWeb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "backends/web/Addresses.h"
#include "backends/web/CurlCalls.h"

namespace web {

using platform::WebResult;

// `lock` guards queue, running and worker; the atomics are read without it during a transfer.
// While a worker lives, it alone drives multi, and other threads call just multi_wakeup on it,
// which libcurl allows from any thread.
struct CurlWeb::Shared {
    CURLM* multi = nullptr;
    std::mutex lock;
    std::deque<std::shared_ptr<WebJob>> queue;
    // Turns false, under lock, when the worker decides to leave, so the finished thread can still
    // be waiting to be joined while this is false.
    bool running = false;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> largest{0};

    // Reached only after ~CurlWeb has joined the worker, so no transfer still uses multi.
    ~Shared() {
        if (multi) Curl().multi_cleanup(multi);
    }
    void Wake() {
        if (multi) Curl().multi_wakeup(multi);
    }
};

namespace {

void NoteLargest(std::atomic<std::size_t>& largest, std::size_t size);

// What the write callback of one transfer keeps.
struct Receiver {
    WebJob* job = nullptr;
    CURL* easy = nullptr;
    std::atomic<std::size_t>* largest = nullptr;
    std::string body;
    bool checkedStatus = false;
    // These two flags record why OnBody refused data, since libcurl reports either refusal as the
    // same CURLE_WRITE_ERROR.
    bool badStatus = false;
    bool tooLarge = false;
};

// The scheme string belongs to libcurl, so a copy is folded to lower case ("HTTPS" and "https"
// both match). An unknown scheme counts as not HTTP.
bool OverHttp(CURL* easy) {
    char* scheme = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
    if (!scheme) return false;
    std::string s = scheme;
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s == "http" || s == "https";
}

// libcurl calls this on the worker thread, from inside multi_perform, for each piece of the body.
// Returning fewer than n bytes ends the transfer, so 0 is how data is refused.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& r = *static_cast<Receiver*>(user);
    const std::size_t n = size * count;
    if (r.job->cancelled) return 0;
    if (!r.checkedStatus) {
        // The body of an error page is not wanted: the status decides first.
        r.checkedStatus = true;
        long status = 0;
        Curl().easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        if (OverHttp(r.easy) && (status < 200 || status > 299)) {
            r.badStatus = true;
            return 0;
        }
    }
    // The body never grows past maxBytes, so this subtraction cannot wrap. With a cap of 1000 and
    // 900 bytes held, 100 more fit and 101 are refused. It also covers answers that announce no
    // length.
    if (n > r.job->limits.maxBytes - r.body.size()) {
        r.tooLarge = true;
        return 0;
    }
    r.body.append(data, n);
    r.job->accepted = r.body.size();
    NoteLargest(*r.largest, r.body.size());
    return n;
}

void NoteLargest(std::atomic<std::size_t>& largest, std::size_t size) {
    // A failed exchange reloads `seen`, so the loop ends once this size is stored or a value at
    // least as large is found.
    std::size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

// The local path of a file:// address ("" with `why` when it names none);
// std::nullopt when the address is of another scheme.
std::optional<std::string> LocalPath(const std::string& url, std::string& why) {
    static constexpr char kFile[] = "file:";
    if (url.size() < sizeof kFile - 1) return std::nullopt;
    // sizeof counts the terminating zero, so five characters are compared; the 0x20 bit folds
    // capitals and leaves the colon as it is.
    for (std::size_t i = 0; i + 1 < sizeof kFile; ++i)
        if ((url[i] | 0x20) != kFile[i]) return std::nullopt;
    CURLU* u = Curl().url();
    // Left empty, this makes Carry fail the job with `why`, whereas std::nullopt sends the address
    // on to libcurl.
    std::string path;
    char* host = nullptr;
    char* decoded = nullptr;
    if (!u) {
        why = "the web is not available";
    } else if (CURLUcode code = Curl().url_set(u, CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
        why = "not a file's address";
    } else if (Curl().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
               std::strcmp(host, "localhost") != 0) {
        why = "a file on another machine";
    } else if (Curl().url_get(u, CURLUPART_PATH, &decoded, CURLU_URLDECODE) != CURLUE_OK || !decoded) {
        why = "not a file's address";
    } else {
        path = decoded;
    }
    if (host) Curl().free(host);
    if (decoded) Curl().free(decoded);
    if (u) Curl().url_cleanup(u);
    return path;
}

// A file:// address is read here rather than by libcurl, which opens the
// file as it stands and would wait for ever in open() on a FIFO (the worker
// could then never be joined, and quitting would hang): opened without
// waiting, refused unless it is a regular file, and read up to the cap.
void ReadLocalFile(CurlWeb::Shared& s, WebJob& job, const std::string& path) {
    const std::size_t cap = job.limits.maxBytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        job.Fail(WebResult::NetworkError, "cannot open " + path + " (" + std::strerror(errno) + ")");
        return;
    }
    struct stat info {};
    std::string body, why;
    // Asking the open descriptor rather than the path means the file checked is the very one read
    // below.
    if (::fstat(fd, &info) != 0) {
        why = std::string("cannot read it (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > cap) {
        why = "answer larger than " + std::to_string(cap) + " bytes";
    } else {
        char buffer[16 * 1024];
        for (;;) {
            // Leaves by break, not return, so that the descriptor is closed first; the same test
            // after the close then reports nothing.
            if (job.cancelled || s.stopping) break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::string("cannot read it (") + std::strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            // With a cap of 20000, a first read of 16384 leaves 3616: a next read of 3616 is kept,
            // one of 3617 fails the job.
            if (static_cast<std::size_t>(n) > cap - body.size()) {  // it grew while read
                why = "answer larger than " + std::to_string(cap) + " bytes";
                break;
            }
            body.append(buffer, static_cast<std::size_t>(n));
            job.accepted = body.size();
            NoteLargest(s.largest, body.size());
        }
    }
    ::close(fd);
    if (job.cancelled || s.stopping) return;
    if (!why.empty()) return job.Fail(WebResult::BadAnswer, path + ": " + why);
    // No HTTP took part, hence status 0 and false.
    job.FinishAnswer(0, false, std::move(body));
}

void Carry(CurlWeb::Shared& s, WebJob& job) {
    std::string notLocal;
    if (std::optional<std::string> path = LocalPath(job.url, notLocal)) {
        if (path->empty()) return job.Fail(WebResult::BadAnswer, job.url + ": " + notLocal);
        return ReadLocalFile(s, job, *path);
    }
    CURL* easy = Curl().easy_init();
    if (!easy) {
        job.Fail(WebResult::NetworkError, "no transfer could be started");
        return;
    }
    Receiver r;
    r.job = &job;
    r.easy = easy;
    r.largest = &s.largest;
    // Starts zeroed, so an empty text later means libcurl wrote no detail and easy_strerror is
    // used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    const auto& l = job.limits;
    Curl().easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");  // file:// is read above
    // libcurl takes a timeout of 0 as its own default here and as no limit at all for the total
    // below, so zero or less becomes 1 ms.
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs > 0 ? l.connectTimeoutMs : 1L);
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs > 0 ? l.totalTimeoutMs : 1L);
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, l.maxRedirects > 0 ? 1L : 0L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(l.maxRedirects > 0 ? l.maxRedirects : 0));
    // Keeps a server's redirect from leading the request to a file or another protocol.
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "ArrowDuel");

    // The same multi serves one job after another, which lets libcurl reuse the connections it
    // keeps there.
    CURLM* multi = s.multi;
    Curl().multi_add_handle(multi, easy);
    bool ended = false;
    CURLcode code = CURLE_OK;
    for (;;) {
        int active = 0;
        Curl().multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* m = Curl().multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) {
                ended = true;
                // Copied now, because the message does not outlive multi_remove_handle.
                code = m->data.result;
            }
        if (ended || active == 0 || job.cancelled || s.stopping) break;
        // Curl's own timers shorten this wait; a cancel wakes it at once.
        Curl().multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    long status = 0;
    // Status and scheme are read while the handle exists. It is then removed and cleaned up ahead
    // of every return below, as it points at r and errorText on this stack.
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const bool http = OverHttp(easy);
    Curl().multi_remove_handle(multi, easy);
    Curl().easy_cleanup(easy);

    // A cancelled transfer, or one the closing service stopped, reports nothing: its request
    // never completes, whether the worker had taken it from the queue yet or not.
    if (job.cancelled || s.stopping) return;
    std::string detail = errorText[0] ? errorText : Curl().easy_strerror(code);
    // The loop can also stop with no active transfer and no DONE message; `code` then still holds
    // its initial CURLE_OK and must not be taken for success.
    if (!ended) {
        job.Fail(WebResult::NetworkError, "transfer stopped");
        return;
    }
    switch (code) {
        case CURLE_OK:
            job.FinishAnswer(status, http, std::move(r.body));
            return;
        case CURLE_WRITE_ERROR:
            // OnBody's flags separate a refused answer from a write error with another cause.
            if (r.badStatus) return job.Fail(WebResult::BadAnswer, "HTTP status " + std::to_string(status), status);
            if (r.tooLarge)
                return job.Fail(WebResult::BadAnswer,
                                "answer larger than " + std::to_string(l.maxBytes) + " bytes", status);
            return job.Fail(WebResult::NetworkError, detail, status);
        case CURLE_FILESIZE_EXCEEDED:
            return job.Fail(WebResult::BadAnswer, "answer larger than " + std::to_string(l.maxBytes) + " bytes",
                            status);
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_TOO_MANY_REDIRECTS:
            return job.Fail(WebResult::BadAnswer, detail, status);
        default:
            return job.Fail(WebResult::NetworkError, detail, status);
    }
}

void Work(CurlWeb::Shared& s) {
    for (;;) {
        std::shared_ptr<WebJob> job;
        {
            // Held only while choosing a job, so Submit and the destructor are not blocked during
            // a transfer.
            std::lock_guard<std::mutex> hold(s.lock);
            while (!s.queue.empty() && s.queue.front()->cancelled) s.queue.pop_front();
            if (s.queue.empty() || s.stopping) {
                // Set under the same lock as the empty check: a job queued before it is seen here,
                // and one queued after finds running false and starts a new worker.
                s.running = false;
                return;
            }
            job = std::move(s.queue.front());
            s.queue.pop_front();
        }
        Carry(s, *job);
    }
}

}  // namespace

CurlWeb::CurlWeb(platform::Renderer* renderer) : renderer_(renderer), shared_(std::make_shared<Shared>()) {
    // Without libcurl every request fails at once ("the web is not available").
    if (Curl().Available()) shared_->multi = Curl().multi_init();
}

CurlWeb::~CurlWeb() {
    // The thread is moved out under the lock but joined after releasing it, since Work needs that
    // lock to leave and would otherwise wait for ever.
    std::thread worker;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->stopping = true;
        for (auto& job : shared_->queue) job->cancelled = true;
        shared_->queue.clear();
        worker = std::move(shared_->worker);
    }
    shared_->Wake();
    if (worker.joinable()) worker.join();
}

std::unique_ptr<platform::WebRequest> CurlWeb::Submit(const std::string& url, const platform::WebLimits& limits,
                                                      bool picture) {
    // Shared by the queue and the returned request, so either may let go of it first.
    auto job = std::make_shared<WebJob>();
    job->url = url;
    job->limits = limits;
    job->picture = picture;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        if (!shared_->multi) {
            job->Fail(WebResult::NetworkError, "the web is not available");
        } else {
            shared_->queue.push_back(job);
            // Work clears running in its last hold of this lock, so joining with the lock held
            // cannot wait on a thread that still needs it.
            if (!shared_->running) {
                // A worker that ran out of work has left its loop (or is about
                // to): collect it before starting the next.
                if (shared_->worker.joinable()) shared_->worker.join();
                shared_->running = true;
                // A plain pointer is enough because the destructor joins the worker before
                // releasing shared_.
                shared_->worker = std::thread([s = shared_.get()] { Work(*s); });
            }
        }
    }
    // A request may outlive the service: once Shared is gone, lock() gives null and waking does
    // nothing.
    std::weak_ptr<Shared> weak = shared_;
    return std::make_unique<JobRequest>(job, renderer_, [weak] {
        if (auto s = weak.lock()) s->Wake();
    });
}

std::unique_ptr<platform::WebRequest> CurlWeb::GetText(const std::string& url, const platform::WebLimits& limits) {
    return Submit(url, limits, false);
}

std::unique_ptr<platform::WebRequest> CurlWeb::GetTexture(const std::string& url, const platform::WebLimits& limits) {
    return Submit(url, limits, true);
}

std::string CurlWeb::Resolve(const std::string& base, const std::string& reference) const {
    return ResolveAddress(base, reference);
}

bool CurlWeb::WorkerRunning() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->running;
}

// The peak over all jobs so far, in bytes, including bodies whose transfer later failed.
std::size_t CurlWeb::LargestBodyAccepted() const { return shared_->largest.load(); }

}  // namespace web
