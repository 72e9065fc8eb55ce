/*
 * Holds the fixed tables behind a song's sound: the styles by name and the singers' voices by
 * week. Lookups search or index these tables and do not change them. HasStyle tells whether a name
 * exists, while FindStyle answers for any name, so a caller that must refuse unknown styles has to
 * ask HasStyle first.
 */
#include "songgen/Style.h"

namespace songgen {
namespace {

const std::vector<Style>& Styles() {
    // Entries are filled by position in the order of Style's fields, so a field added in the
    // middle of the struct needs a value at the same place in every entry. The table is built at
    // the first call and lives until the program ends, which keeps the references from FindStyle
    // valid.
    static const std::vector<Style> styles = {
        {"tutorial",
         "x.......x.......", "....x.......x...", "x...x...x...x...", "....x.......x.x.",
         "R.......R.......", ChordMode::Pad, "",
         {{0, 4, 5, 3}, {0, 3, 4, 0}}, 4,
         0.55, 0.0, 0.0, 0.10, 0.0, 0, Wave::Triangle, Wave::Triangle, 600, 0},
        {"bounce",
         "x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "....x.......xxxx",
         "R...R.O.R...F.O.", ChordMode::Stabs, "..x...x...x...x.",
         {{0, 4, 5, 3}, {0, 5, 3, 4}, {3, 4, 0, 0}}, 2,
         0.80, 0.30, 0.0, 0.15, 0.10, 1, Wave::Square, Wave::Pulse25, 900, 0.0f},
        {"funk",
         "x..x..x...x..x..", "....x.......x...", "xoxoxoxoxoxoxoxo", "....x..x.x..xxxx",
         "R..RO..R.R.F..O.", ChordMode::Stabs, ".x..x.x..x..x.x.",
         {{0, 3, 0, 3}, {0, 6, 3, 4}, {1, 4, 0, 0}}, 2,
         0.80, 0.45, 0.10, 0.18, 0.18, 2, Wave::Saw, Wave::Square, 700, 0.18f},
        {"spooky",
         "x.......x..x....", "........x.......", "x..x..x..x..x..x", "........x...xxxx",
         "R-----F-R-----O-", ChordMode::Arp, "",
         {{0, 5, 3, 4}, {0, 1, 0, 4}, {0, 3, 5, 4}}, 4,
         0.85, 0.50, 0.18, 0.22, 0.22, 2, Wave::Triangle, Wave::Saw, 500, 0.0f},
        {"drive",
         "x...x...x...x...", "....x.......x...", "..x...x...x...x.", "....x...x.x.xxxx",
         "RRRRRRRRFFFFOOOO", ChordMode::Pad, "",
         {{0, 5, 2, 6}, {0, 3, 5, 4}, {5, 3, 0, 4}}, 4,
         0.90, 0.60, 0.25, 0.25, 0.28, 3, Wave::Saw, Wave::Saw, 1100, 0.0f},
        {"storm",
         "x.x...x..x.x....", "....x..x.x..x...", "xxxxxxxxxxxxxxxx", "..x.x.xxxxxxxxxx",
         "R.RO.R.RF.FO.F.O", ChordMode::Arp, "",
         {{0, 1, 0, 6}, {0, 5, 6, 4}, {0, 1, 3, 4}}, 4,
         0.92, 0.70, 0.35, 0.25, 0.35, 4, Wave::Square, Wave::Saw, 1300, 0.0f},
    };
    return styles;
}

}  // namespace

bool HasStyle(const std::string& name) {
    for (auto& s : Styles())
        if (s.name == name) return true;
    return false;
}

const Style& FindStyle(const std::string& name) {
    for (auto& s : Styles())
        if (s.name == name) return s;
    // The fallback is by position: entry 1 is "bounce", so reordering the table changes it.
    return Styles()[1];
}

VoiceProfile OpponentVoice(int week) {
    // The index is the week, 0 to 5; a new week needs both a row here and a wider range in the
    // check below.
    static const VoiceProfile voices[] = {
        {0.92f, -12, 0.20f, 5.0f, 0.02f, 0.3f},  // the coach: low, steady
        {1.05f, 0, 0.25f, 5.5f, 0.03f, 0.0f},    // the rooftop kid
        {0.88f, -12, 0.30f, 6.0f, 0.04f, 0.6f},  // the funk cat: low and buzzy
        {1.18f, 0, 0.55f, 4.5f, 0.10f, 0.1f},    // the ghost: airy, wide vibrato
        {0.95f, -12, 0.15f, 6.5f, 0.02f, 0.8f},  // the racer: hard and nasal
        {1.10f, 0, 0.40f, 7.0f, 0.06f, 0.5f},    // the storm caller
    };
    // An out-of-range week takes week 1's voice instead of reading past the table.
    if (week < 0 || week > 5) week = 1;
    return voices[week];
}

VoiceProfile PlayerVoice() { return {1.22f, 0, 0.22f, 5.8f, 0.03f, 0.2f}; }

}  // namespace songgen
