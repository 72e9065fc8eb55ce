#pragma once
// The notes' clock. Chart time 0 is the instrumental's first sample, and the
// notes are kept on what the sound device has actually played of it, so that
// a frame that hitches or a sound card whose crystal runs a little fast or
// slow does not move the notes off the music.
//
// Once a frame the clock reads how far the instrumental has been heard and
// fits a line through the last readings against the host's game clock (the
// device's pace and its place); note time anywhere in the frame, and at each
// physics step, is read off that line, less the player's audio offset. Game
// time and the music both stand still while the song is paused, so a pause
// leaves the line as it was. A reading far off the line (the host's clock
// stood still while the music played on) starts the line anew.
// A note never moves back up its lane: when the music falls behind, the
// notes wait for it.
//
// Without a playing instrumental note time is the game time since the song
// start, less the offset, and the notes fall by the length of each physics
// step, as they always have.
#include <deque>
#include <utility>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class SongClock : public engine::Component {
public:
    engine::Ref<engine::AudioSource> music;  // the instrumental
    // The note time (s) at which the instrumental's first sample plays: 0,
    // or how late a song's music starts so that its first note can fall
    // from the top (a player's simfile song). Kept across Begin.
    double musicStartsAt = 0;

    // Readings further than this off the line start it anew (s).
    static constexpr double kResync = 0.03;
    // Readings the line is fitted through (about two seconds of frames).
    static constexpr std::size_t kReadings = 120;

    // The song starts in this frame (its instrumental was just asked to
    // play). offsetSeconds: the player's audio offset, how late the player
    // hears and presses; notes are drawn and judged that much later.
    void Begin(double offsetSeconds);
    bool Running() const { return running_; }
    // True while note time follows the music's played position.
    bool FollowsMusic() const;
    double Offset() const { return offset_; }

    // Note time (s of chart time) at this moment of the frame.
    double Now() const;
    // Note time at the last physics step (inside a step: at this step).
    double AtStep() const;
    // What the notes fall by in this physics step: whether note time follows
    // the music, and note time at the step. Worked out at the step's first
    // call and kept for every note of the step.
    struct StepReading {
        bool followsMusic = false;
        double noteTime = 0;
    };
    StepReading AtThisStep() const;
    // Note time at a game time of this frame or a little before it.
    double AtGameTime(double gameTime) const { return NoteAtGame(gameTime); }
    // Note time when the song started: notes due earlier start from there.
    double AtBegin() const { return -offset_; }
    // Seconds of game time from now until note time reaches t (<= 0 once
    // it has).
    double SecondsUntil(double noteTime) const;
    // The host's real time at which note time reaches t, if nothing pauses.
    double RealTimeAt(double noteTime) const;

    // The clock of the scene's game manager (null when there is none).
    static SongClock* Current();

private:
    bool running_ = false;
    double offset_ = 0;
    double beginGame_ = 0;
    // Song time = songAt_ + rate_ x (game time - gameAt_), fitted once a frame.
    mutable double gameAt_ = 0, songAt_ = 0, rate_ = 1;
    mutable bool fromMusic_ = false;
    mutable long readFrame_ = -1;
    mutable std::deque<std::pair<double, double>> readings_;  // (game time, song)
    // The reading of the last physics step asked, and which step it was.
    mutable long stepFrame_ = -1;
    mutable double stepFixedTime_ = 0;
    mutable StepReading step_;

    void Read() const;
    double NoteAtGame(double gameTime) const;
    double SongAtGame(double gameTime) const { return songAt_ + rate_ * (gameTime - gameAt_); }
};

namespace lanes {
// Note travel (s) of the current physics step for an object that keeps its
// own note time in `noteClock` (NaN before its first step): how far note
// time moved since that object's last step while the clock follows the
// music, else the step's real length.
double NoteStepSeconds(double& noteClock);

// The song's own clock: note time on the scene's song clock, or game time in
// a scene without one. It stands still while the song is paused (game time
// stopped), whatever real time does.
double SongTimeNow();
// Whether the song's clock runs now (the game clock is not stopped).
bool SongClockRuns();
// Whether it ran in the frame being run: its game time moved on. A pause
// asked for during a frame stops the clock at the frame's end, so the
// frame's own presses still count; the frame of a resume stood still.
bool SongClockRanThisFrame();
// The host's real time at which the song's clock reaches `songTime`, if it
// keeps running (it must be running for this to mean anything).
double RealTimeAtSongTime(double songTime);
}  // namespace lanes

}  // namespace game
