#pragma once
// The autoplay bot's ears and hands, shared by the headless runner and the
// window: it hears of every note the chart makes, by the song's own clock,
// and presses each lane as its note reaches the receptor, for the note's
// hold, while the song's clock runs. A pause stops the song's clock, so the
// bot waits with the notes and presses them on their beat once the song goes
// on. Turned off, it presses nothing (what it holds it lets go at once);
// turned on again, it plays the notes still on their way.
//
// The caller runs the frames: it asks when the next press falls due (to end
// a frame there) and takes the presses due by the end of each frame.
#include <limits>
#include <vector>

#include "engine/Ref.h"

namespace game {

class GameManager;

class AutoplayBot {
public:
    struct Press {
        int lane;   // 0 left ... 3 right
        bool down;  // press, or release
    };

    // Hooks the song's notes (one bot at a time).
    AutoplayBot();
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Off: it presses nothing from now on, and lets go of the lanes it
    // holds at the next TakeDue. On: it plays the notes on their way.
    void SetOn(bool on);
    bool On() const { return on_; }

    // The host's real time of its next press or release, while the song's
    // clock runs and the bot has one coming (infinity otherwise).
    double NextRealTime();
    // The presses and releases due by the real time `frameEnd` (the end of
    // the frame about to run), in order. Nothing while the song's clock
    // stands still, except the releases of a bot turned off.
    std::vector<Press> TakeDue(double frameEnd);

private:
    struct Note {
        int lane;
        double at, until;          // song time of its arrival and of its release
        double downReal, upReal;   // the host's real times of the two
        bool pressed;              // the bot holds it down
    };
    bool on_ = false;
    std::vector<Note> notes_;        // in order of arrival
    engine::Ref<GameManager> song_;  // the song the notes belong to
    std::vector<Press> releases_;    // of the keys it held in a song now gone
    // The song's clock stood still since the real times were worked out:
    // they are read again off the song's clock once it runs.
    bool stale_ = false;

    void Hear(int lane, float holdMs, double arrival, double arrivalReal);
    void ForgetOtherSongs();
    void DropPassed();  // notes at their receptor that it has not pressed
    // False while the song's clock stands still.
    bool ClockRuns();
};

}  // namespace game
