#pragma once
// The song generator: a compact song description becomes note events, then
// two tracks of sound (instrumental, voice) and three charts, all from the
// same events so that what is heard and what is played agree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace songgen {

// content/songs/<id>.json
struct SongDescription {
    std::string id;         // resource folder name: "Songs/<id>/..."; also the chart's song name
    std::string name;       // display name (menus, store key of a free-play song)
    int week = 0;           // whose stage and voice the song belongs to
    int tempo = 120;        // beats per minute (whole number, charts carry it)
    std::string key = "C";  // tonic: C, C#, Db, D ... B
    std::string scale = "major";  // major, minor, dorian, phrygian, mixolydian, harmonic, pentatonic
    int bars = 32;          // length in 4/4 bars, intro and outro included
    std::string style = "bounce";  // tutorial, bounce, funk, spooky, drive, storm
    std::uint32_t seed = 1;
};

// Reads a description. On a fault returns nothing and sets `error` to one line.
std::optional<SongDescription> ParseDescription(std::string_view json, std::string* error = nullptr);

// Lanes in the order of pitch: the lowest notes go down, the highest up.
inline constexpr int kLaneByHeight[4] = {1, 0, 3, 2};

// One sung note of the melody. Times are in beats from the start of the music.
struct MelodyNote {
    double beat = 0;
    double sungBeats = 0;  // how long the voice holds it
    int midi = 60;
    int lane = 0;          // 0 left, 1 down, 2 up, 3 right: follows the contour
    int height = 1;        // 0..3, how high the note sits in its phrase (lowest 0)
    int level = 0;         // 0: in every chart, 1: normal and hard, 2: hard only
    bool player = false;   // sung in a player section (the player's answer)
    bool accent = false;   // a strong note: hard doubles it on a second lane
    int vowel = 0;         // 0..4, the syllable's colour
};

struct ChordEvent {
    double beat = 0, beats = 4;
    std::vector<int> midi;  // the chord tones
    int bassMidi = 36;
};

struct DrumHit {
    enum Kind { Kick, Snare, Hat, OpenHat, Clap } kind = Kick;
    double beat = 0;
    float velocity = 1;
};

struct BassNote {
    double beat = 0, beats = 0.5;
    int midi = 36;
};

// Length of both tracks of a song of `bars` bars: the bars plus a short
// tail for the last ring.
inline double TrackSeconds(int bars, int tempo) { return bars * 4 * (60.0 / tempo) + 1.0; }

struct Composition {
    SongDescription desc;
    int bars = 0;
    std::vector<bool> playerBar;  // per bar: true when the bar is the player's
    std::vector<MelodyNote> melody;
    std::vector<ChordEvent> chords;
    std::vector<DrumHit> drums;
    std::vector<BassNote> bass;
    std::vector<ChordEvent> stabs;  // short chord hits / arpeggio notes

    double SecondsPerBeat() const { return 60.0 / desc.tempo; }
    double BeatToMs(double beat) const { return beat * 60000.0 / desc.tempo; }
    double LengthSeconds() const { return TrackSeconds(bars, desc.tempo); }
};

Composition Compose(const SongDescription& desc);
// The song's bars and its tracks' length (Composition::bars and
// LengthSeconds()), known from the description without composing it: what
// a device needs to know to find room for the tracks before they are made.
int SongBars(const SongDescription& desc);
double TrackSeconds(const SongDescription& desc);

// Mono float samples, -1..1.
struct Pcm {
    int sampleRate = 22050;
    std::vector<float> samples;
};

inline constexpr int kSampleRate = 22050;

Pcm SynthesizeInstrumental(const Composition& song, int sampleRate = kSampleRate);
Pcm SynthesizeVoice(const Composition& song, int sampleRate = kSampleRate);

// One track made a piece at a time, for a thread that must keep drawing
// frames while it is made (the browser page has no worker threads): each
// Step() renders the next notes until about `samples` samples of sound have
// been touched (at least one note), and returns true once the whole track is
// made. The result is the same as the Synthesize functions'. `song` must
// outlive the synthesis.
class TrackSynthesis {
public:
    enum class Part { Instrumental, Voice };
    TrackSynthesis(const Composition& song, Part part, int sampleRate = kSampleRate);
    ~TrackSynthesis();
    TrackSynthesis(TrackSynthesis&&) noexcept;
    TrackSynthesis& operator=(TrackSynthesis&&) noexcept;

    bool Step(std::size_t samples);
    bool Done() const;
    // The track, made to its end first if it is not yet.
    Pcm Take();

    struct Work;

private:
    std::unique_ptr<Work> work_;
};

enum class Difficulty { Normal = 0, Easy = 1, Hard = 2 };
const char* DifficultyFile(Difficulty d);  // "normal", "easy", "hard"

// How close two player notes may come on one lane: a receptor that has just
// judged a note (or is still holding one) cannot take the next one sooner.
inline constexpr double kLaneGapMs = 450;    // from one note to the next on its lane
inline constexpr double kAfterHoldMs = 150;  // from the end of a hold to the next note on its lane

// True when a player note at `nextMs` can follow one at `ms` (held for
// `holdMs`, 0 for a tap) on the same lane.
inline bool LaneFreeFor(double ms, double holdMs, double nextMs) {
    return nextMs - ms >= kLaneGapMs && (holdMs <= 0 || nextMs >= ms + holdMs + kAfterHoldMs);
}

// Shortest sung note that becomes a hold in a chart of the song.
double HoldBeats(const SongDescription& desc, Difficulty difficulty);

// One entry of a chart. Times are in milliseconds from the start of the
// music, rounded as the chart writes them.
struct ChartNote {
    double ms = 0;
    int lane = 0;
    double holdMs = 0;     // 0: a tap
    bool player = false;
    int melodyIndex = 0;   // the sung note it comes from
    bool second = false;   // hard's second lane for a strong note
};

// The entries of one difficulty in time order, each at its sung start. The
// player's notes follow the melody's contour and keep the lane gaps above.
// Where the contour's lanes are all taken, a hold before the note is cut
// shorter if that frees one; otherwise hard (and any hold) takes another free
// lane while easy and normal leave a short note out. A note that no lane can
// take is left out of that chart.
std::vector<ChartNote> ChartNotes(const Composition& song, Difficulty difficulty);

// The chart text (JSON) of one difficulty.
std::string WriteChart(const Composition& song, Difficulty difficulty);

// Who sings against the player in each week (the chart's player2).
const char* OpponentName(int week);

}  // namespace songgen
