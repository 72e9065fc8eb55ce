#pragma once
// When each press happened, on SDL's performance counter.
//
// The X server stamps every key and button event with its own clock, in
// milliseconds; the window passes those stamps on (as window-system events
// just before the input event they belong to). The server's clock is set
// against ours by the smallest gap seen lately between a stamp and the moment
// its event was read: that gap is the clocks' difference plus the least
// delivery time. The server's milliseconds are whole, and the gaps are taken
// from whole milliseconds too, so a press lands within its millisecond.
// Besides the presses, the window asks the server for its time now and then
// (a property change on the window comes back stamped), so that the clocks
// are set against each other before the first press. Without a server stamp a press read at a poll happened
// between that poll and the one before, and is taken to have happened
// halfway; the window polls about every millisecond between frames.
#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <deque>
#include <optional>

namespace sdl {

class PressStamps {
public:
    explicit PressStamps(double counterFrequency) : frequency_(counterFrequency) {}

    // A window-system event carried the server's stamp; `isPress` when it is
    // a key or button event whose input event comes next.
    void ServerStamp(std::uint32_t serverMs, std::uint64_t readAt, bool isPress);
    // The moment of the input event read at `readAt`.
    std::uint64_t Stamp(std::uint64_t readAt);
    // Every poll, so that a press without a stamp is placed since the last one.
    void Polled(std::uint64_t at) { lastPoll_ = at; }

private:
    static constexpr std::size_t kGaps = 64;
    double frequency_;
    std::uint64_t lastPoll_ = 0;
    std::optional<double> waitingMs_;  // the stamp of the press to come, unwrapped
    std::optional<std::uint32_t> lastRaw_;
    double wraps_ = 0;
    std::deque<double> gaps_;  // our ms minus the server's, lately
    double Unwrap(std::uint32_t serverMs);
    double CounterMs(std::uint64_t counter) const { return static_cast<double>(counter) * 1000.0 / frequency_; }
};

// The moment of an event SDL stamped with its own milliseconds (SDL_GetTicks;
// touches carry it), read at `readAt` while SDL's clock says `nowMs`.
std::uint64_t FromTicks(std::uint32_t eventMs, std::uint32_t nowMs, std::uint64_t readAt, double frequency);
// The moment of an event that happened `ageSeconds` before it was read at
// `readAt` (the page knows the age of its touches from their own stamps).
std::uint64_t AgedBy(double ageSeconds, std::uint64_t readAt, double frequency);

// The X server's stamp of a window-system event, when it is a key or button
// event (or pointer motion or a property change, which only set the server's
// clock against ours).
void TakeServerStamp(const SDL_Event& event, PressStamps& stamps, std::uint64_t readAt);
// Asks the X server for its time: an empty change of a property of the
// window, which the server answers with a stamped property event. Nothing
// on other window systems.
void AskServerTime(SDL_Window* window);

}  // namespace sdl
