// Song descriptions drawn from a number, composed by the song generator, and
// written as simfiles: each player note on the nearest 1/12 of a beat.
#include "SimfileGen.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace simfilegen {

namespace fs = std::filesystem;

namespace {

// Twelve divides by both 3 and 4, so triplets and sixteenths each land exactly on a row. At 120
// BPM a row lasts about 41.7 ms, so rounding moves a note by at most about 21 ms.
constexpr int kRowsPerBeat = 12;  // 48 rows a measure

// Each pick advances the same hash state, so adding, removing or reordering picks changes every
// field drawn after that point, and with it the songs that existing numbers give. Number 0 keeps
// the state at zero: tempo 90, C major, 16 bars, bounce.
songgen::SongDescription Describe(int number) {
    static const char* kKeys[] = {"C", "D", "E", "F", "G", "A", "Bb", "C#"};
    static const char* kScales[] = {"major", "minor", "dorian", "mixolydian", "pentatonic", "harmonic"};
    static const char* kStyles[] = {"bounce", "funk", "spooky", "drive", "storm"};
    std::uint32_t h = static_cast<std::uint32_t>(number) * 2654435761u;
    auto pick = [&h](std::uint32_t n) {
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return h % n;
    };
    songgen::SongDescription d;
    char id[32];
    std::snprintf(id, sizeof id, "gen-%04d", number);
    d.id = id;
    d.name = "Generated Song " + std::to_string(number);
    // Tempo falls in 90 to 169 and bars in 16 to 32. The other picks index the tables above, so
    // their arguments must match the table sizes.
    d.tempo = 90 + static_cast<int>(pick(80));
    d.key = kKeys[pick(8)];
    d.scale = kScales[pick(6)];
    d.bars = 16 + static_cast<int>(pick(17));
    d.style = kStyles[pick(5)];
    d.seed = static_cast<std::uint32_t>(number);
    return d;
}

// One chart's note data: measures of 48 rows, a hold from its head to its
// tail, at most one note a lane a row.
std::string NoteData(const songgen::Composition& song, songgen::Difficulty difficulty) {
    // At 120 BPM this is 0.002 beats a millisecond, so a note at 750 ms falls on beat 1.5, row 18.
    const double beatsPerMs = song.desc.tempo / 60000.0;
    std::map<long, std::string> rows;  // row -> four columns
    // Looking at a row creates it as "0000", which prints the same as a row that was never
    // touched, so the checks below leave no trace in the output.
    auto at = [&rows](long row) -> std::string& {
        auto it = rows.find(row);
        if (it == rows.end()) it = rows.emplace(row, "0000").first;
        return it->second;
    };
    long last = 0;
    // The rows between a hold's head and tail stay '0' in the text, so only this set shows that
    // the lane is taken there.
    std::set<std::pair<long, int>> busy;  // rows a hold covers, by lane
    for (const songgen::ChartNote& n : songgen::ChartNotes(song, difficulty)) {
        if (!n.player) continue;
        const long head = std::lround(n.ms * beatsPerMs * kRowsPerBeat);
        long tail = n.holdMs > 0 ? std::lround((n.ms + n.holdMs) * beatsPerMs * kRowsPerBeat) : head;
        // A hold that rounds to no rows becomes a tap.
        if (tail <= head) tail = head;
        bool free = at(head)[n.lane] == '0' && !busy.count({head, n.lane});
        // Checking characters is enough here: a hold starting outside another one can only run
        // into it through its head, which is already marked. A note that doesn't fit is dropped
        // whole, so the earlier one in the list wins.
        for (long r = head + 1; free && r <= tail; ++r) free = at(r)[n.lane] == '0';
        if (!free) continue;
        at(head)[n.lane] = tail > head ? '2' : '1';
        if (tail > head) {
            at(tail)[n.lane] = '3';
            for (long r = head; r <= tail; ++r) busy.insert({r, n.lane});
        }
        // Counting the tail keeps the measure in which a hold ends, even when no note starts
        // there.
        last = std::max(last, tail);
    }
    const long perMeasure = 4 * kRowsPerBeat;
    // Row 47 gives one measure and row 48 gives two; a chart with no notes still gets one empty
    // measure.
    const long measures = last / perMeasure + 1;
    std::string out;
    for (long m = 0; m < measures; ++m) {
        if (m) out += ",\n";
        for (long r = 0; r < perMeasure; ++r) {
            auto it = rows.find(m * perMeasure + r);
            out += (it == rows.end() ? std::string("0000") : it->second) + "\n";
        }
    }
    return out;
}

// Binary mode keeps line ends and WAV bytes as given, and the flush brings out write errors that
// would otherwise stay in the buffer until the file closes.
bool WriteText(const fs::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) {
        error = file.string() + " cannot be written";
        return false;
    }
    return true;
}

bool WriteSilentWav(const fs::path& file, double seconds, std::string& error) {
    constexpr std::uint32_t kRate = 2000;
    // One byte a sample, one channel: 60 seconds make 120000 bytes. The floor of 0.1 s keeps the
    // data from being empty.
    const auto bytes = static_cast<std::uint32_t>(std::max(0.1, seconds) * kRate);
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own first 8 bytes, hence 36 for the rest of the header plus the
    // data. Unsigned 8-bit samples rest at 128, not 0.
    return WriteText(file,
                     "RIFF" + le32(36 + bytes) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
                         le32(kRate) + le16(1) + le16(8) + "data" + le32(bytes) + std::string(bytes, char(128)),
                     error);
}

}  // namespace

std::string SimfileText(int number) {
    const songgen::SongDescription desc = Describe(number);
    const songgen::Composition song = songgen::Compose(desc);
    char sample[64];
    std::snprintf(sample, sizeof sample, "#SAMPLESTART:%.3f;\n#SAMPLELENGTH:12;\n", song.LengthSeconds() / 3);
    // A single tempo from beat 0 with no offset matches how NoteData turns milliseconds into rows;
    // changing either here would shift the notes against the music.
    std::string text = "#TITLE:" + desc.name + ";\n#ARTIST:Arrow Duel generator;\n#MUSIC:music.wav;\n#OFFSET:0;\n" +
                       "#BPMS:0=" + std::to_string(desc.tempo) + ";\n" + sample;
    const std::pair<songgen::Difficulty, const char*> charts[] = {{songgen::Difficulty::Easy, "Easy"},
                                                                  {songgen::Difficulty::Normal, "Medium"},
                                                                  {songgen::Difficulty::Hard, "Hard"}};
    // The meters come out as 3, 6 and 9, in the order of the table.
    int meter = 3;
    for (const auto& [difficulty, name] : charts) {
        text += "#NOTES:\n     dance-single:\n     songgen " + desc.id + ":\n     " + name + ":\n     " +
                std::to_string(meter) + ":\n     0,0,0,0,0:\n" + NoteData(song, difficulty) + ";\n";
        meter += 3;
    }
    return text;
}

// Stops at the first failure and leaves the folders already written. Running it again over the
// same numbers overwrites their files, since an existing folder is no error.
bool WriteSongs(const fs::path& songsFolder, const Options& options, std::string& error) {
    for (int k = 0; k < options.count; ++k) {
        const int number = options.firstNumber + k;
        const songgen::SongDescription desc = Describe(number);
        const fs::path dir = songsFolder / desc.id;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = dir.string() + " cannot be made: " + ec.message();
            return false;
        }
        if (!WriteText(dir / "song.sm", SimfileText(number), error)) return false;
        const songgen::Composition song = songgen::Compose(desc);
        if (options.synthesise) {
            if (!songgen::WriteWav(songgen::SynthesizeInstrumental(song), dir / "music.wav")) {
                error = (dir / "music.wav").string() + " cannot be written";
                return false;
            }
        } else if (!WriteSilentWav(dir / "music.wav",
                                   options.silentSeconds > 0 ? options.silentSeconds : song.LengthSeconds(), error)) {
            return false;
        }
    }
    return true;
}

}  // namespace simfilegen
