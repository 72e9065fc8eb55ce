/*
 * Finds out whether an X or Wayland display replies, by sending the first bytes of its protocol
 * over a non-blocking socket. The wait is turned into one absolute deadline at the entry points
 * and handed down unchanged, so several connection attempts share it instead of each starting a
 * new one. The X and Wayland checks turn a display name into a socket address and a request; the
 * connecting helpers open the socket, and the exchange sends the request and counts the reply's
 * bytes. A connection still pending at the deadline counts as silence, while a failed one lets the
 * next address be tried where there is one. No state is kept between calls, though a slow host
 * name lookup may outlive the call that began it.
 */
#include "app/DisplayCheck.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and stops at 0, because poll takes a negative timeout as "wait
// for ever". With 0.9 ms left it gives 0, and poll then only looks without waiting.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Owns one descriptor and closes it on every way out of the functions below; -1 means none. Copies
// are forbidden because two owners would close the same number twice, perhaps after it was given
// to another file.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` on `fd` until the deadline. False on time-out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    // A signal restarts the poll with the time left worked out afresh, so interruptions cannot
    // stretch the wait beyond the deadline.
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MsLeft(deadline));
        // poll also reports errors and hang-ups that were not asked for, so true means "try the
        // call now", not that it will succeed.
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // let the read or write say what is wrong
    }
}

// The first exchange on a connected socket: `request` sent, then at least
// `replyBytes` read back.
DisplayAnswer Exchange(int fd, const std::vector<unsigned char>& request, std::size_t replyBytes,
                       Clock::time_point deadline) {
    // send may take only part of the request; `sent` marks where the next call goes on.
    std::size_t sent = 0;
    while (sent < request.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
        // default ends the process. With it the call fails and the answer is Unreachable.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return DisplayAnswer::Silent;
        } else {
            return DisplayAnswer::Unreachable;
        }
    }
    // Only the number of bytes counts: the buffer is overwritten by each read and its content is
    // not looked at. For 8 wanted bytes, reads of 5 and then 3 end the loop.
    std::size_t got = 0;
    unsigned char buffer[64];
    while (got < replyBytes) {
        if (!WaitFor(fd, POLLIN, deadline)) return DisplayAnswer::Silent;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
        else if (n == 0) return DisplayAnswer::Unreachable;  // closed: the library's connect fails at once too
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return DisplayAnswer::Unreachable;
    }
    return DisplayAnswer::Answers;
}

// Starts as Failed, so an early return has only to fill in the error. A pending connection holds
// its socket too, and drops it together with this object.
struct Connection {
    enum class State { Connected, Pending, Failed } state = State::Failed;
    int error = 0;  // errno, when failed
    std::unique_ptr<Socket> socket;
};

Connection ConnectWithin(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    Connection c;
    // SOCK_NONBLOCK makes connect return at once, which leaves the waiting to poll and its
    // deadline. SOCK_CLOEXEC keeps the descriptor out of programs the process may start.
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        c.error = errno;
        return c;
    }
    c.socket = std::make_unique<Socket>(fd);
    if (::connect(fd, address, length) == 0) {
        c.state = Connection::State::Connected;
        return c;
    }
    if (errno == EAGAIN) {
        // A local socket whose queue of connections is full: the library's
        // blocking connect would wait for the server to take one.
        c.state = Connection::State::Pending;
        return c;
    }
    // After either of these two errors the connection attempt goes on in the background, so its
    // outcome has to be waited for.
    if (errno != EINPROGRESS && errno != EINTR) {
        c.error = errno;
        return c;
    }
    if (!WaitFor(fd, POLLOUT, deadline)) {
        c.state = Connection::State::Pending;
        return c;
    }
    // Becoming writable says only that the attempt has ended; SO_ERROR tells how, with 0 for a
    // connection made.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error != 0) {
        c.error = error;
        return c;
    }
    c.state = Connection::State::Connected;
    return c;
}

// Connects to a local socket (abstract when `abstract`) and runs the exchange.
// Empty when nothing was there to connect to (the errno is in `error`).
std::optional<DisplayAnswer> TryLocal(const std::string& path, bool abstract, const std::vector<unsigned char>& request,
                                      std::size_t replyBytes, Clock::time_point deadline, int& error) {
    // The zeroed address supplies both the leading zero byte that marks an abstract name and the
    // zero byte that ends a file path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // Linux has 108 bytes in sun_path, so a file path may have up to 107 characters and an
    // abstract name up to 106.
    if (path.size() + offset >= sizeof address.sun_path) {
        error = ENAMETOOLONG;
        return std::nullopt;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is delimited by this length alone, so a closing zero byte must not be
    // counted or it would become part of the name. A file path counts its closing zero. For the 17
    // characters of "/tmp/.X11-unix/X0" both forms come to 20: 2 + 1 + 17 and 2 + 17 + 1.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                                    (abstract ? 0 : 1));
    Connection c = ConnectWithin(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline);
    if (c.state == Connection::State::Pending) return DisplayAnswer::Silent;
    if (c.state == Connection::State::Failed) {
        error = c.error;
        return std::nullopt;
    }
    return Exchange(c.socket->fd(), request, replyBytes, deadline);
}

// Addresses of a host name, looked up within the deadline (a lookup that
// takes longer is left to finish on its own).
std::optional<std::vector<sockaddr_storage>> Resolve(const std::string& host, int port, Clock::time_point deadline) {
    // Shared by the caller and the lookup thread. Whichever lets go last frees it, so a lookup
    // that ends after the time-out still writes to live memory.
    struct Lookup {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::vector<sockaddr_storage> addresses;
    };
    auto lookup = std::make_shared<Lookup>();
    // Host and port are captured by value because the thread may still run after Resolve has
    // returned.
    auto run = [lookup, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        std::vector<sockaddr_storage> addresses;
        // A failed lookup still sets `finished`, with no addresses. Callers can thus tell an
        // unknown name (an empty list) from one that took too long (nullopt).
        if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0) {
            for (addrinfo* a = found; a; a = a->ai_next) {
                if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                sockaddr_storage s{};
                std::memcpy(&s, a->ai_addr, a->ai_addrlen);
                addresses.push_back(s);
            }
            ::freeaddrinfo(found);
        }
        std::lock_guard<std::mutex> hold(lookup->lock);
        lookup->addresses = std::move(addresses);
        lookup->finished = true;
        lookup->done.notify_all();
    };
    // A numeric address needs no lookup.
    addrinfo hints{};
    // AI_NUMERICHOST makes this call fail on a name instead of asking a name server, so it cannot
    // block on the network.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* numeric = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &numeric) == 0) {
        ::freeaddrinfo(numeric);
        // Runs on this thread and sets `finished` before the wait below, whose condition is then
        // already true.
        run();
    } else {
        std::thread(run).detach();
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    if (!lookup->done.wait_until(hold, deadline, [&] { return lookup->finished; })) return std::nullopt;
    return lookup->addresses;
}

DisplayAnswer TryTcp(std::string host, int port, const std::vector<unsigned char>& request, std::size_t replyBytes,
                     Clock::time_point deadline) {
    if (host.empty()) host = "localhost";
    // Strips the brackets of an IPv6 address, which getaddrinfo does not accept: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto addresses = Resolve(host, port, deadline);
    // No list means the lookup ran out of time. An empty list skips the loop and ends as
    // Unreachable.
    if (!addresses) return DisplayAnswer::Silent;
    // As the library does: the first address that takes the connection.
    for (const sockaddr_storage& a : *addresses) {
        const socklen_t length = a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        Connection c = ConnectWithin(a.ss_family, reinterpret_cast<const sockaddr*>(&a), length, deadline);
        // Only a failed connection moves on to the next address; one that is pending settles the
        // answer.
        if (c.state == Connection::State::Pending) return DisplayAnswer::Silent;
        if (c.state == Connection::State::Connected) return Exchange(c.socket->fd(), request, replyBytes, deadline);
    }
    return DisplayAnswer::Unreachable;
}

// An X connection set-up, least significant byte first, protocol 11.0 and
// no credentials; the reply's fixed part is 8 bytes, whatever it says.
const std::vector<unsigned char> kXSetup = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::size_t kXReply = 8;
// Display N is served on TCP port 6000 + N, so "host:1" means port 6001.
constexpr int kXTcpPort = 6000;

bool IsSocket(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode);
}

// Splits the name into protocol, host and display number, or takes it as a socket path, and then
// picks the transport. A host other than "unix" goes over TCP unless the protocol is "unix"; the
// rest tries local sockets first.
DisplayAnswer CheckXUntil(const std::string& name, Clock::time_point deadline) {
    std::string protocol, host, socketPath;
    long display = 0;
    if (!name.empty() && name[0] == '/') {
        // The path of a socket, perhaps with ".screen" after it.
        socketPath = name;
        // The whole name is tried before anything is cut off, because a socket's own file name may
        // contain a dot.
        if (!IsSocket(socketPath)) {
            const auto dot = socketPath.rfind('.');
            if (dot != std::string::npos) socketPath.resize(dot);
            if (!IsSocket(socketPath)) return DisplayAnswer::Unreachable;
        }
        protocol = "unix";
    } else {
        std::string_view rest = name;
        if (const auto slash = rest.rfind('/'); slash != std::string_view::npos) {
            protocol = std::string(rest.substr(0, slash));
            rest.remove_prefix(slash + 1);
        }
        // The last colon is the one before the display number, so "[::1]:0" splits into the host
        // "[::1]" and the number "0".
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) return DisplayAnswer::Unreachable;  // not a display name: SDL says so
        host = std::string(rest.substr(0, colon));
        const std::string number(rest.substr(colon + 1));
        char* end = nullptr;
        display = std::strtol(number.c_str(), &end, 10);
        // Digits are required, and only a ".screen" part may follow them; it is ignored, so "0.1"
        // is display 0. The upper limit keeps the TCP port in range: 6000 + 59535 = 65535.
        if (end == number.c_str() || (*end && *end != '.') || display < 0 || display > 59535)
            return DisplayAnswer::Unreachable;
    }
    const bool tcpProtocol = protocol.empty() || protocol == "tcp" || protocol == "inet" || protocol == "inet6";
    if (socketPath.empty() && protocol != "unix" && !host.empty() && host != "unix") {
        if (!tcpProtocol) return DisplayAnswer::Unreachable;
        return TryTcp(host, kXTcpPort + static_cast<int>(display), kXSetup, kXReply, deadline);
    }
    if (socketPath.empty()) socketPath = "/tmp/.X11-unix/X" + std::to_string(display);
    int error = 0;
    // The abstract socket of that name first, then the file.
    if (auto answer = TryLocal(socketPath, true, kXSetup, kXReply, deadline, error)) return *answer;
    // These two errors mean that nobody listens under the abstract name, so the file is worth a
    // try. This has to be tested before the next call, which may overwrite `error`.
    if (error != ENOENT && error != ECONNREFUSED) return DisplayAnswer::Unreachable;
    if (auto answer = TryLocal(socketPath, false, kXSetup, kXReply, deadline, error)) return *answer;
    // ":0" with no local socket: TCP on this machine.
    if (protocol.empty() && host.empty())
        return TryTcp("", kXTcpPort + static_cast<int>(display), kXSetup, kXReply, deadline);
    return DisplayAnswer::Unreachable;
}

// Builds the socket's path and sends one request to it. Wayland has no abstract or TCP form here,
// so any failure to connect is Unreachable, whatever the errno.
DisplayAnswer CheckWaylandUntil(const std::string& name, const std::string& runtimeDir, Clock::time_point deadline) {
    std::string path = name;
    if (path.empty() || path[0] != '/') {
        if (runtimeDir.empty()) return DisplayAnswer::Unreachable;  // libwayland gives up at once
        path = runtimeDir + "/" + (name.empty() ? "wayland-0" : name);
    }
    // wl_display (object 1) sync, opcode 0, a message of 12 bytes, its
    // callback new object 2; in the machine's byte order.
    const std::uint32_t words[3] = {1, (12u << 16) | 0u, 2};
    std::vector<unsigned char> sync(sizeof words);
    std::memcpy(sync.data(), words, sizeof words);
    int error = 0;
    // 8 bytes are the size of a Wayland message header, so whichever event comes back first is
    // long enough to count as a reply.
    if (auto answer = TryLocal(path, false, sync, 8, deadline, error)) return *answer;
    return DisplayAnswer::Unreachable;
}

// An unset variable and an empty one both become "", which CheckDisplays takes as "not given".
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names the driver.
bool Names(const std::string& list, std::string_view driver) {
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        if (item.size() == driver.size()) {
            bool same = true;
            // Setting bit 0x20 turns ASCII capitals into small letters and leaves digits alone, so
            // "X11" matches "x11". `driver` must therefore be given in small letters.
            for (std::size_t i = 0; i < item.size(); ++i)
                same = same && (item[i] | 0x20) == driver[i];
            if (same) return true;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

// The wait becomes a deadline here, once, and covers everything the check tries: the local
// sockets, a name lookup and TCP.
DisplayAnswer CheckXDisplay(const std::string& display, std::chrono::milliseconds wait) {
    return CheckXUntil(display, Clock::now() + wait);
}

DisplayAnswer CheckWaylandDisplay(const std::string& display, const std::string& runtimeDir,
                                  std::chrono::milliseconds wait) {
    return CheckWaylandUntil(display, runtimeDir, Clock::now() + wait);
}

// Both displays draw on the same deadline: if Wayland takes 1.5 of 2 seconds, X has half a second
// left. A silent display ends the check at once and is the one named in the result. If no display
// is tried, the defaults stand: Answers, with an empty name.
DisplayCheck CheckDisplays(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    const std::string drivers = Env("SDL_VIDEODRIVER");
    const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    DisplayCheck check;
    // SDL tries Wayland before X11 when both are there.
    if (!wayland.empty() && (drivers.empty() || Names(drivers, "wayland"))) {
        check.display = "WAYLAND_DISPLAY=" + wayland;
        check.answer = CheckWaylandUntil(wayland, Env("XDG_RUNTIME_DIR"), deadline);
        if (check.answer == DisplayAnswer::Silent) return check;
    }
    if (!x.empty() && (drivers.empty() || Names(drivers, "x11"))) {
        check.display = "DISPLAY=" + x;
        check.answer = CheckXUntil(x, deadline);
        if (check.answer == DisplayAnswer::Silent) return check;
    }
    return check;
}

}  // namespace app
