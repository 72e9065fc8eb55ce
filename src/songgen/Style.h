#pragma once
// The styles a song can be written in: drum, bass and chord patterns, how busy
// the melody is, and how the instruments sound.
#include <string>
#include <vector>

namespace songgen {

enum class Wave { Saw, Square, Triangle, Pulse25 };
enum class ChordMode { Pad, Stabs, Arp };

struct Style {
    std::string name;
    // 16 steps per bar; 'x' loud, 'o' soft, '.' nothing.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* fillSnare;  // the last bar of a call-and-answer pair
    // Bass steps: 'R' root, 'F' fifth, 'O' octave up, '-' tie, '.' rest.
    const char* bass;
    ChordMode chordMode;
    const char* stabs;  // steps for Stabs; Arp plays every 16th
    std::vector<std::vector<int>> progressions;  // scale degrees, one per bar
    int phraseBars;      // bars of one call (and of one answer)
    // The melody: chance of a note on a beat, an off-beat 8th, a 16th.
    double pBeat, p8, p16;
    double pHold;        // chance that a beat note is held
    double pAccent;      // chance that a beat note is strong (hard doubles it)
    int maxRun16;        // longest run of 16th notes
    Wave bassWave, chordWave;
    float bassCutoff;    // Hz
    float swing;         // 0..0.5 of a 16th, delays off-beat 16ths of the drums
};

const Style& FindStyle(const std::string& name);
bool HasStyle(const std::string& name);

// How each week's opponent (and the player) sound.
struct VoiceProfile {
    float formantShift;  // multiplies the vowel formants
    float octave;        // semitones added to the melody
    float vibratoDepth;  // semitones
    float vibratoRate;   // Hz
    float breath;        // noise mixed into the source
    float pulse;         // 0 saw .. 1 pulse source
};
VoiceProfile OpponentVoice(int week);
VoiceProfile PlayerVoice();

}  // namespace songgen
