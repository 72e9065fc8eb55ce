// presslatency: how close to a key press the game judges it. Sends real key
// presses to the game's window through the X server's test extension at
// known moments, reads back the moments the game judged them at (the game
// writes them when ARROWDUEL_PRESS_LOG names a file), and reports the error.
//
//   xvfb-run -a -s "-screen 0 540x960x24" sh -c '
//     ARROWDUEL_PRESS_LOG=/tmp/presses.log arrowduel --scene Settings --fps 60 &
//     sleep 3; presslatency --log /tmp/presses.log --presses 300; kill %1'
//
// Both sides read CLOCK_MONOTONIC. A measuring tool, run by hand: nothing in
// the test suite depends on its figures.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void SleepUntil(double t) {
    for (;;) {
        const double left = t - Monotonic();
        if (left <= 0) return;
        if (left > 0.002) usleep(static_cast<useconds_t>((left - 0.001) * 1e6));
    }
}

// The X server's stamps of the presses, as the tool sees them on the same
// window: each with the moment the tool read it, so that the server's clock
// can be set against ours (by the smallest gap, as the game does).
struct ServerStamps {
    std::vector<std::uint32_t> pressMs;  // the presses' stamps, in order
    double smallestGap = 1e18;           // our seconds minus the server's, least seen
    std::optional<std::uint32_t> first;

    double Seconds(std::uint32_t ms) const { return static_cast<double>(static_cast<std::uint32_t>(ms - *first)) / 1000.0; }
    // Reads what has arrived, until `t`, between short sleeps.
    void WatchUntil(Display* d, KeyCode key, double t) {
        for (;;) {
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                const double read = Monotonic();
                if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != key) continue;
                const auto ms = static_cast<std::uint32_t>(e.xkey.time);
                if (!first) first = ms;
                smallestGap = std::min(smallestGap, read - Seconds(ms));
                if (e.type == KeyPress) pressMs.push_back(ms);
            }
            const double left = t - Monotonic();
            if (left <= 0) return;
            usleep(static_cast<useconds_t>(std::min(left, 0.0005) * 1e6));
        }
    }
    // The moment of a stamp on our clock.
    double Moment(std::uint32_t ms) const { return Seconds(ms) + smallestGap; }
};

Window FindWindow(Display* d, Window w, const std::string& name) {
    char* got = nullptr;
    if (XFetchName(d, w, &got) && got) {
        const bool match = name == got;
        XFree(got);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], name);
    if (children) XFree(children);
    return found;
}

// One line per key press: "press <judged at> [<ms the frame ran after it>]".
struct Logged {
    double at = 0;
    double lateMs = 0;  // the frame that judged it ran this much after its moment (read late)
};

std::vector<Logged> ReadLog(const std::string& file) {
    std::vector<Logged> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Logged l;
        char word[16] = {};
        const int n = std::sscanf(line.c_str(), "%15s %lf %lf", word, &l.at, &l.lateMs);
        if (n >= 2 && std::strcmp(word, "press") == 0) out.push_back(l);
    }
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    std::string window = "Arrow Duel", log, csv;
    int presses = 200;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--window") window = next();
        else if (a == "--log") log = next();
        else if (a == "--presses") presses = std::atoi(next().c_str());
        else if (a == "--csv") csv = next();
        else {
            std::fprintf(stderr, "usage: presslatency --log FILE [--presses N] [--window NAME] [--csv FILE]\n"
                                 "  --csv FILE  also writes one line per press: sent,judged (s),error,read late (ms)\n");
            return 2;
        }
    }
    if (log.empty() || presses <= 0) {
        std::fprintf(stderr, "presslatency: --log FILE is required (the game's ARROWDUEL_PRESS_LOG)\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "presslatency: no X display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "presslatency: the X server has no XTEST extension\n");
        return 1;
    }
    const Window target = FindWindow(d, DefaultRootWindow(d), window);
    if (!target) {
        std::fprintf(stderr, "presslatency: no window called \"%s\"\n", window.c_str());
        return 1;
    }
    XSetInputFocus(d, target, RevertToParent, CurrentTime);
    // The tool watches the same window's key events for the server's stamps
    // (several clients may; the game's own events are not touched).
    XSelectInput(d, target, KeyPressMask | KeyReleaseMask);
    XSync(d, False);
    ServerStamps server;
    const KeyCode key = XKeysymToKeycode(d, XK_Left);
    const size_t before = ReadLog(log).size();

    // Presses at moments unrelated to the game's frames: 50 to 90 ms apart,
    // each held 20 ms.
    std::mt19937 random(13);
    std::uniform_real_distribution<double> gap(0.050, 0.090);
    std::vector<double> sent;
    double at = Monotonic() + 0.5;
    for (int i = 0; i < presses; ++i) {
        server.WatchUntil(d, key, at - 0.002);
        SleepUntil(at);
        sent.push_back(Monotonic());
        XTestFakeKeyEvent(d, key, True, 0);
        XFlush(d);
        server.WatchUntil(d, key, at + 0.020);
        XTestFakeKeyEvent(d, key, False, 0);
        XFlush(d);
        at += gap(random);
    }
    XSync(d, False);
    server.WatchUntil(d, key, Monotonic() + 1.0);  // the game writes its last lines

    std::vector<Logged> judged = ReadLog(log);
    judged.erase(judged.begin(), judged.begin() + static_cast<long>(std::min(before, judged.size())));
    if (judged.size() != sent.size()) {
        std::fprintf(stderr, "presslatency: sent %zu presses, the game logged %zu\n", sent.size(), judged.size());
        if (judged.empty()) return 1;
    }
    std::vector<double> errorsMs;
    std::vector<double> lateMs;
    std::FILE* table = csv.empty() ? nullptr : std::fopen(csv.c_str(), "w");
    for (size_t i = 0; i < std::min(sent.size(), judged.size()); ++i) {
        errorsMs.push_back((judged[i].at - sent[i]) * 1000);
        if (judged[i].lateMs > 0) lateMs.push_back(judged[i].lateMs);
        if (table)
            std::fprintf(table, "%.6f,%.6f,%.3f,%.3f\n", sent[i], judged[i].at, errorsMs.back(), judged[i].lateMs);
    }
    if (table) std::fclose(table);
    std::vector<double> magnitude;
    double sum = 0;
    for (double e : errorsMs) {
        magnitude.push_back(std::fabs(e));
        sum += e;
    }
    std::printf("presses %zu  mean %+.2f ms  |error| p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n",
                errorsMs.size(), sum / errorsMs.size(), Percentile(magnitude, 0.5), Percentile(magnitude, 0.9),
                Percentile(magnitude, 0.99), Percentile(magnitude, 1.0));
    // Where the error lies: between the send and the server's stamp (the X
    // server took the press in late: a busy or starved server), and between
    // that stamp and the game's judgement (the game's own part).
    if (server.pressMs.size() == sent.size() && judged.size() == sent.size()) {
        std::vector<double> stampLate, gameError;
        for (size_t i = 0; i < sent.size(); ++i) {
            const double stamp = server.Moment(server.pressMs[i]);
            stampLate.push_back((stamp - sent[i]) * 1000);
            gameError.push_back(std::fabs(judged[i].at - stamp) * 1000);
        }
        std::printf("the X server's stamp after the send: p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n",
                    Percentile(stampLate, 0.5), Percentile(stampLate, 0.9), Percentile(stampLate, 0.99),
                    Percentile(stampLate, 1.0));
        std::printf("the game against the server's stamp: |error| p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n",
                    Percentile(gameError, 0.5), Percentile(gameError, 0.9), Percentile(gameError, 0.99),
                    Percentile(gameError, 1.0));
    } else {
        std::fprintf(stderr, "presslatency: saw %zu of the server's stamps for %zu presses\n", server.pressMs.size(),
                     sent.size());
    }
    if (!lateMs.empty())
        std::printf("read late (judged at their own moment): %zu presses, p50 %.2f ms  max %.2f ms after it\n",
                    lateMs.size(), Percentile(lateMs, 0.5), Percentile(lateMs, 1.0));
    XCloseDisplay(d);
    return 0;
}
