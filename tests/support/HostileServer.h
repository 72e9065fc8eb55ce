#pragma once
// A local HTTP server for the web tests, on 127.0.0.1 and a port it picks,
// started and stopped by the test that owns it. Besides honest answers it
// plays hostile: bodies that never end, answers that trickle, error pages
// that look like lists, huge bodies, redirects to other schemes.
//
//     HostileServer server;
//     server.Serve("/games.json", "application/json", R"([...])");
//     std::string url = server.Url("/games.json");
//
// The hostile routes always exist:
//   /never-ends   a chunked body of 'x' that goes on until the client leaves
//   /trickle      one byte, then one more every second, forever
//   /silent       the headers, then nothing
//   /error-list   404 with a JSON array of a game as its body
//   /huge         a 100 MB body, announced in Content-Length
//   /huge-chunked a 100 MB body without a length
//   /to-file      302 to file:///etc/passwd
//   /to-ftp       302 to an ftp:// address
//   /loop         302 to itself
//   /redirect?to=ADDRESS   302 to any address
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_web {

class HostileServer {
public:
    HostileServer() {
        AddHostileRoutes();
        server_.Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock_);
            auto it = files_.find("/files/" + req.matches[1].str());
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second.second, it->second.first.c_str());
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is lost on a server that has not begun to listen.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    ~HostileServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    int Port() const { return port_; }
    // The address of a path on this server ("/files/..." for served bodies).
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Serves `body` at /files/NAME; returns its address.
    std::string Serve(const std::string& name, const std::string& type, std::string body) {
        std::lock_guard<std::mutex> hold(lock_);
        files_["/files/" + name] = {type, std::move(body)};
        return Url("/files/" + name);
    }
    // Requests that reached the server so far.
    int Hits() const { return hits_.load(); }

private:
    // Waits up to `ms`, in short steps, unless the server is stopping.
    bool Pause(int ms) {
        for (int waited = 0; waited < ms && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopping_;
    }

    void AddHostileRoutes() {
        server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++hits_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/never-ends", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                static const std::string block(16 * 1024, 'x');
                if (stopping_ || !sink.is_writable()) return false;
                sink.write(block.data(), block.size());
                return Pause(5);
            });
        });
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
                if (offset > 0 && !Pause(1000)) return false;
                if (!sink.is_writable()) return false;
                sink.write("[", 1);
                return true;
            });
        });
        server_.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink&) {
                while (Pause(50)) {
                }
                return false;
            });
        });
        server_.Get("/error-list", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"([{"Name":"Error","IconUrl":"/files/none.png","Link":"https://example.com/"}])",
                            "application/json");
        });
        auto huge = [this](bool announced) {
            return [this, announced](const httplib::Request&, httplib::Response& res) {
                const size_t total = 100u * 1024 * 1024;
                auto provide = [this, total](size_t offset, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, '[');
                    if (stopping_ || !sink.is_writable() || offset >= total) return false;
                    sink.write(block.data(), std::min(block.size(), total - offset));
                    return true;
                };
                if (announced)
                    res.set_content_provider(total, "application/json",
                                             [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                                 return provide(offset, sink);
                                             });
                else
                    res.set_chunked_content_provider("application/json", provide);
            };
        };
        server_.Get("/huge", huge(true));
        server_.Get("/huge-chunked", huge(false));
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/games.json");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hits_{0};
    std::mutex lock_;
    std::map<std::string, std::pair<std::string, std::string>> files_;
};

}  // namespace testing_web
