// The player's song folders: reading one, the cache of what was read, the
// scans that keep the catalogue up to date, and the tracks' resources.
#include "library/SongLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "data/ChartCheck.h"
#include "data/Simfile.h"
#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/FileLimits.h"
#ifdef ARROWDUEL_HAS_AUTOCHART
#include "autochart/ChartJob.h"
#endif

namespace library {

namespace fs = std::filesystem;

// Lowers ASCII letters only, whatever the locale, and leaves the bytes of other UTF-8 characters
// alone. Names that differ only in the case of an accented letter therefore stay different.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// 256 shifted left by 20 is 268435456 bytes, or 256 MiB.
constexpr platform::FileCap kTrackCap{"a track", std::uintmax_t(256) << 20};
constexpr platform::FileCap kSimfileCap{"a simfile", engine::kChartFile.maxBytes};
// A song folder is a handful of files; one with more is read no further.
constexpr std::size_t kMostFiles = 4096;

bool IsAudio(const fs::path& p) {
    const std::string ext = Lower(p.extension().string());
    return ext == ".ogg" || ext == ".wav" || ext == ".flac" || ext == ".mp3";
}

struct FolderFile {
    fs::path path;
    std::string lowerName;
    std::uintmax_t size = 0;
    std::int64_t mtime = 0;
};

// The regular files directly in `dir`, by name.
std::vector<FolderFile> FilesOf(const fs::path& dir) {
    std::vector<FolderFile> files;
    std::error_code ec;
    // An error while stepping ends the listing with the files found so far, and a folder that
    // cannot be opened gives an empty list. Only regular files count towards kMostFiles.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && files.size() < kMostFiles; it.increment(ec)) {
        // Kept apart from ec, so that one file that cannot be examined is passed over without
        // ending the loop.
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        FolderFile f;
        f.path = it->path();
        f.lowerName = Lower(f.path.filename().string());
        f.size = it->file_size(fec);
        f.mtime = static_cast<std::int64_t>(it->last_write_time(fec).time_since_epoch().count());
        files.push_back(std::move(f));
    }
    // Directory order is unspecified. Sorting gives the same files the same signature at each scan
    // and makes "the first by name" in FindCharts well defined.
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
    return files;
}

// What a folder's contents are now: every file's name, size and time.
std::string Signature(const std::vector<FolderFile>& files) {
    // The hashed text holds one "name|size|time;" group a file, in the sorted order. A renamed,
    // added, removed, resized or newly written file changes it, and no file has to be opened to
    // find that out.
    std::string s;
    for (const FolderFile& f : files)
        s += f.path.filename().string() + "|" + std::to_string(f.size) + "|" + std::to_string(f.mtime) + ";";
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    // Sixteen hex digits and the closing zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The caller passes the name already in lower case. The pointer is into `files`, so it holds only
// while that vector lives unchanged.
const FolderFile* Named(const std::vector<FolderFile>& files, std::string_view lowerName) {
    for (const FolderFile& f : files)
        if (f.lowerName == lowerName) return &f;
    return nullptr;
}

// A track the folder names: a regular file inside the folder, within a
// track's cap.
bool UsableTrack(const fs::path& file, const fs::path& dir, std::string& why) {
    platform::BoundedFile open;
    if (!open.Open(file, kTrackCap, why, dir)) return false;
    return true;
}

bool ReadSimfileSong(const fs::path& dir, const FolderFile& file, SongRecord& song, std::string& why) {
    const std::string name = file.path.filename().string();
    std::string bytes, error;
    if (!platform::ReadBoundedFile(file.path, kSimfileCap, bytes, error, dir)) {
        why = name + ": " + error;
        return false;
    }
    auto sim = data::ReadSimfile(bytes, *data::SimfileKindOf(name), &error);
    if (!sim) {
        why = name + ": " + error;
        return false;
    }
    const fs::path music = data::FindSimfileMusic(dir, sim->music, error);
    if (music.empty()) {
        why = name + ": " + error;
        return false;
    }
    if (!UsableTrack(music, dir, error)) {
        why = music.filename().string() + ": " + error;
        return false;
    }
    // The record is filled only from here on, after the simfile and its music have both been
    // accepted, so a refusal above leaves it untouched.
    song.kind = ChartKind::Simfile;
    song.simfile = file.path;
    song.music = music;
    song.title = sim->title;
    song.artist = sim->artist;
    song.titleTranslit = sim->titleTranslit;
    song.artistTranslit = sim->artistTranslit;
    song.sampleStart = sim->sampleStart;
    song.sampleLength = sim->sampleLength;
    // With no chart for NORMAL the tempo and difficulty keep the record's defaults; the folder is
    // still listed.
    if (const data::SimfileChart* normal = sim->ChartFor(0)) {
        song.difficulty = normal->meter;
        song.bpmLow = normal->bpmLow;
        song.bpmHigh = normal->bpmHigh;
    }
    return true;
}

// The folder's one audio file (OGG, WAV, FLAC, MP3), or null when it holds
// none or more than one.
const FolderFile* OnlyAudio(const std::vector<FolderFile>& files) {
    const FolderFile* only = nullptr;
    for (const FolderFile& f : files)
        if (IsAudio(f.path)) {
            if (only) return nullptr;
            only = &f;
        }
    return only;
}

// Has three outcomes that FindCharts tells apart: true for a song, false with a reason for a
// folder that is refused, and false with `why` still empty when none of our chart files is there
// and the search should go on.
bool ReadOwnSong(const fs::path& dir, const std::vector<FolderFile>& files, SongRecord& song, std::string& why) {
    static const char* kCharts[3] = {"normal.json", "easy.json", "hard.json"};  // by "diff"
    bool any = false;
    for (int diff = 0; diff < 3; ++diff) {
        const FolderFile* chart = Named(files, kCharts[diff]);
        // A missing difficulty is fine, but one that is present and cannot be read refuses the
        // whole folder, even when the other charts are good.
        if (!chart) continue;
        std::string text, error;
        std::optional<data::Root> root;
        if (!engine::ReadTextFile(chart->path, engine::kChartFile, text, error) ||
            !(root = data::ReadChart(text, &error))) {
            why = chart->path.filename().string() + ": " + error;
            return false;
        }
        song.charts[diff] = chart->path;
        // The tempo and difficulty the list shows: the first chart's (NORMAL's
        // when there is one); the difficulty in player notes a second.
        if (!any && root->song) {
            if (root->song->bpm > 0) song.bpmLow = song.bpmHigh = root->song->bpm;
            song.difficulty = NotesPerSecond(*root->song);
        }
        any = true;
    }
    // No reason is set here, on purpose: an empty `why` is what sends FindCharts on to simfiles
    // and lone audio.
    if (!any) return false;
    // Compares lower-case names, so "Inst.OGG" is found too. When several formats of one stem are
    // present, the order of the list decides: .ogg, .wav, .flac, then .mp3.
    auto track = [&](std::string_view stem) -> const FolderFile* {
        for (const char* ext : {".ogg", ".wav", ".flac", ".mp3"})
            if (const FolderFile* f = Named(files, std::string(stem) + ext)) return f;
        return nullptr;
    };
    const FolderFile* inst = track("inst");
    // Charts and one audio file (other than a Voices track): it plays as Inst.
    if (!inst && (inst = OnlyAudio(files)) && inst == track("voices")) inst = nullptr;
    // For example, normal.json beside only song.mp3 plays song.mp3. With two audio files, neither
    // called Inst, or with Voices.ogg alone, the folder is refused.
    if (!inst) {
        why = "Inst: the folder has charts but no Inst track (Inst.ogg, .wav, .flac or .mp3) and not just one audio file";
        return false;
    }
    std::string error;
    if (!UsableTrack(inst->path, dir, error)) {
        why = inst->path.filename().string() + ": " + error;
        return false;
    }
    song.music = inst->path;
    // A folder may lack a Voices track, but one that is there and cannot be used refuses the song.
    if (const FolderFile* voices = track("voices")) {
        if (!UsableTrack(voices->path, dir, error)) {
            why = voices->path.filename().string() + ": " + error;
            return false;
        }
        song.voices = voices->path;
    }
    song.kind = ChartKind::Own;
    return true;
}

// Where a folder's charts are found: our own charts first, then a simfile
// (.ssc before .sm, the first by name). A folder with audio and no chart
// finds none here; charts made for such a folder would be found here too.
bool FindCharts(const fs::path& dir, const std::vector<FolderFile>& files, SongRecord& song, std::string& why) {
    if (ReadOwnSong(dir, files, song, why)) return true;
    // A reason means our own charts are there but unusable; falling through would hide that behind
    // a simfile or an audio file.
    if (!why.empty()) return false;
    // The first simfile found decides the result. When an .ssc file is refused, an .sm file beside
    // it is not tried.
    for (data::SimfileKind kind : {data::SimfileKind::Ssc, data::SimfileKind::Sm})
        for (const FolderFile& f : files)
            if (data::SimfileKindOf(f.lowerName) == kind) return ReadSimfileSong(dir, f, song, why);
    // Only an audio file: its charts are made from it (SongCatalogue charts
    // it, and lists its charts once made).
    if (const FolderFile* audio = OnlyAudio(files)) {
        std::string error;
        if (!UsableTrack(audio->path, dir, error)) {
            why = audio->path.filename().string() + ": " + error;
            return false;
        }
        // The chart paths stay empty, which is how Uncharted later recognises a song whose charts
        // are still to be made.
        song.kind = ChartKind::Auto;
        song.music = audio->path;
        return true;
    }
    why = "the folder holds no chart (normal.json, easy.json, hard.json), no simfile (.ssc, .sm) and not just one "
          "audio file";
    return false;
}

std::optional<SongRecord> ReadFolderFiles(const fs::path& dir, const std::vector<FolderFile>& files, std::string& why) {
    why.clear();  // FindCharts reads a reason already set as a refusal
    SongRecord song;
    song.folder = dir.filename().string();
    // The key is the prefix followed by the folder's name with its case kept. Find and Lookup
    // compare in lower case, so a key written in another case still reaches the song.
    song.key = std::string(kKeyPrefix) + song.folder;
    song.dir = dir;
    if (!FindCharts(dir, files, song, why)) return std::nullopt;
    return song;
}

// ---------------------------------------------------------------- the cache

// One line a folder: fields split by tabs, with tab, line end and
// backslash written as \t, \n, \\.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Undoes Escape and splits in one pass, so that an escaped tab inside a field is not taken for a
// separator. There is at least one field, even for an empty line.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            // A character after a backslash that has no special meaning stands for itself, which
            // is also how a doubled backslash becomes one. A single backslash at the very end of
            // the line is kept as it is by the branch below.
            fields.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// What one look at a folder gave: either a song, or the reason there is none. Refusals are kept as
// well, so a bad folder is not read again until its signature changes.
struct CacheEntry {
    std::string signature;
    std::optional<SongRecord> song;
    std::string why;
};

// ReadCache throws away a file whose first line differs from this. A change to the fields or their
// order needs a new text here, or old lines would be read by the new rules.
constexpr const char* kCacheHeader = "arrowduel song folders 2";

// Seventeen significant digits are enough for a double to come back from text exactly, so a cached
// song compares equal to the one that was written.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A refused folder takes 4 fields: path, signature, "-" and the reason. A song takes 18: path,
// signature and kind, then 6 paths, 4 texts and 5 numbers. ParseCacheLine reads them by position,
// so the two functions must keep the same order.
std::string CacheLine(const std::string& dir, const CacheEntry& e) {
    std::vector<std::string> f = {dir, e.signature};
    if (!e.song) {
        f.push_back("-");
        f.push_back(e.why);
    } else {
        const SongRecord& s = *e.song;
        f.push_back(s.kind == ChartKind::Simfile ? "sim" : s.kind == ChartKind::Auto ? "auto" : "own");
        for (const fs::path* p : {&s.simfile, &s.charts[0], &s.charts[1], &s.charts[2], &s.music, &s.voices})
            f.push_back(p->string());
        for (const std::string* t : {&s.title, &s.artist, &s.titleTranslit, &s.artistTranslit}) f.push_back(*t);
        for (double v : {s.sampleStart, s.sampleLength, s.bpmLow, s.bpmHigh, s.difficulty}) f.push_back(Num(v));
    }
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "\t" : "") + Escape(f[i]);
    return line;
}

// A line that does not fit gives nothing, and its folder is then simply read again at the next
// scan, as if it had not been cached.
std::optional<std::pair<std::string, CacheEntry>> ParseCacheLine(const std::string& line) {
    const std::vector<std::string> f = SplitLine(line);
    if (f.size() < 4) return std::nullopt;
    CacheEntry e;
    e.signature = f[1];
    if (f[2] == "-") {
        e.why = f[3];
        return std::make_pair(f[0], std::move(e));
    }
    if ((f[2] != "sim" && f[2] != "own" && f[2] != "auto") || f.size() != 18) return std::nullopt;
    SongRecord s;
    // Folder name and key are worked out from the path again, not stored, so they cannot disagree
    // with it.
    s.dir = f[0];
    s.folder = s.dir.filename().string();
    s.key = std::string(kKeyPrefix) + s.folder;
    s.kind = f[2] == "sim" ? ChartKind::Simfile : f[2] == "auto" ? ChartKind::Auto : ChartKind::Own;
    s.simfile = f[3];
    s.charts = {fs::path(f[4]), fs::path(f[5]), fs::path(f[6])};
    s.music = f[7];
    s.voices = f[8];
    s.title = f[9];
    s.artist = f[10];
    s.titleTranslit = f[11];
    s.artistTranslit = f[12];
    // The order matches the numbers in CacheLine and fills fields 13 to 17. Text that is no number
    // reads as 0.
    double* nums[5] = {&s.sampleStart, &s.sampleLength, &s.bpmLow, &s.bpmHigh, &s.difficulty};
    for (int i = 0; i < 5; ++i) *nums[i] = std::strtod(f[13 + i].c_str(), nullptr);
    e.song = std::move(s);
    return std::make_pair(f[0], std::move(e));
}

// Each failure ends in an empty map, which costs a full read of the folders and nothing else. An
// empty path means no cache is kept, and a file that does not exist yet is not worth a log line.
std::map<std::string, CacheEntry> ReadCache(const fs::path& file) {
    std::map<std::string, CacheEntry> cache;
    if (file.empty()) return cache;
    constexpr platform::FileCap kCacheCap{"the song folder cache", std::uintmax_t(64) << 20};
    std::string text, error;
    std::error_code ec;
    if (!fs::exists(file, ec)) return cache;
    if (!platform::ReadBoundedFile(file, kCacheCap, text, error)) {
        engine::Log::Write("Song folder cache " + file.string() + " not read: " + error);
        return cache;
    }
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kCacheHeader) return cache;  // another kind: read anew
    // Should a folder have two lines, the later one wins.
    while (std::getline(in, line))
        if (auto entry = ParseCacheLine(line)) cache[entry->first] = std::move(entry->second);
    return cache;
}

// Writes a new file beside the old one and then renames it into place, so a write that is cut
// short leaves the previous cache as it was.
void WriteCache(const fs::path& file, const std::map<std::string, CacheEntry>& cache) {
    if (file.empty()) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".new";
    {
        // The enclosing block closes the stream before the rename below; some systems refuse to
        // rename a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            engine::Log::Write("Song folder cache " + file.string() + " not written: the folder cannot be written");
            return;
        }
        out << kCacheHeader << "\n";
        for (const auto& [dir, entry] : cache) out << CacheLine(dir, entry) << "\n";
        // Output is buffered, so a full disk may show only at the flush. Without this test a
        // cut-off file could replace a whole one.
        if (!out.flush()) {
            engine::Log::Write("Song folder cache " + file.string() + " not written");
            return;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) engine::Log::Write("Song folder cache " + file.string() + " not written: " + ec.message());
}

// ------------------------------------------------------------ glyphs

// The code points of a UTF-8 text (a broken sequence reads as U+FFFD).
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of bytes that follow, read from the lead byte's top bits: 110 means 1, 1110
        // means 2, 11110 means 3. A stray continuation byte or another invalid lead gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // True for a bad lead byte, or when the sequence would run past the end: a 3-byte lead at
        // index 4 of 6 bytes gives 4 + 2 >= 6. For an ASCII byte the limit is one higher, so it
        // does not enter here.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(extra == 0 ? c : 0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 following
        // bytes. For bytes C3 A9, C3 & 1F is 3, and the loop makes (3 << 6) | 29 = E9, the letter
        // é.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only its first byte is skipped, so a valid character that begins
        // right behind it is still read.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- records

std::string Showable(const std::string& text, const std::string& translit, const std::string& fallback,
                     bool (*shows)(std::string_view)) {
    // Tries the original text, then its transliteration, and takes the first that is not empty and
    // that the font can draw. Without a `shows` test, text that is not empty is enough. The
    // fallback is returned untested.
    if (!text.empty() && (!shows || shows(text))) return text;
    if (!translit.empty() && (!shows || shows(translit))) return translit;
    return fallback;
}

std::string DisplayTitle(const SongRecord& song, bool (*shows)(std::string_view)) {
    if (song.title.empty() && song.titleTranslit.empty()) return song.folder;
    return Showable(song.title, song.titleTranslit, song.folder, shows);
}

std::string DisplayArtist(const SongRecord& song, bool (*shows)(std::string_view)) {
    return Showable(song.artist, song.artistTranslit, "", shows);
}

// Counts the notes in mustHitSection sections and divides by the seconds between the earliest and
// the latest, whose times are in milliseconds. 121 notes from 1000 to 61000 give 121 / 60, about
// 2.02. Fewer than two notes, or notes all at one time, give 0, which avoids a division by zero.
double NotesPerSecond(const data::Song& song) {
    double first = 0, last = 0;
    int notes = 0;
    for (const data::Note& section : song.notes)
        if (section.mustHitSection)
            for (const auto& e : section.sectionNotes) {
                if (e.empty()) continue;
                // The count doubles as the sign that a first time has been seen. Starting from the
                // 0 in `first` would pin the minimum to 0.
                first = notes ? std::min(first, double(e[0])) : double(e[0]);
                last = notes ? std::max(last, double(e[0])) : double(e[0]);
                ++notes;
            }
    return notes > 1 && last > first ? notes / ((last - first) / 1000) : 0;
}

// Rounds before comparing, so 119.6 to 120.4 reads "120 BPM" while 90 to 180 reads "90-180 BPM". A
// tempo of 0 or less counts as unknown and gives no text.
std::string TempoText(const SongRecord& song) {
    if (song.bpmHigh <= 0) return "";
    auto whole = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
    const std::string low = whole(song.bpmLow), high = whole(song.bpmHigh);
    return (low == high ? low : low + "-" + high) + " BPM";
}

// Rounds down, so 0.999 still reads 99 % and 100 % appears only when the work is complete. Values
// below 0 read 0.
std::string ChartingText(float done) {
    const float share = done >= 0 ? std::min(done, 1.0f) : 0.0f;  // NaN too reads 0
    return "CHARTING " + std::to_string(static_cast<int>(std::floor(share * 100.0f))) + " %";
}

// One character out of range is enough to turn the text down, and Showable then moves on to the
// transliteration. Broken UTF-8 is turned down as well, because its U+FFFD lies above the last
// range. An empty text passes.
bool GameFontShows(std::string_view text) {
    // The game's font (DejaVu Sans) draws the European scripts and the
    // common signs; it has no CJK, kana, hangul or Thai.
    for (char32_t cp : CodePoints(text)) {
        const bool shown = cp < 0x0590 ||                  // Latin, Greek, Cyrillic, Armenian
                           (cp >= 0x1E00 && cp < 0x2000) ||  // Latin and Greek extended
                           (cp >= 0x2000 && cp < 0x2700);    // punctuation, currency, arrows, maths, shapes
        if (!shown) return false;
    }
    return true;
}

std::optional<SongRecord> ReadSongFolder(const fs::path& dir, std::string& why) {
    return ReadFolderFiles(dir, FilesOf(dir), why);
}

// Reads the song's files anew and returns a chart ready to play, or nothing with the reason in
// `why`. Our own charts and those made from audio share one branch and have no lead-in; a simfile
// is converted and shifted in the other. `log` and `beatsMs` may be null.
std::optional<data::Song> LoadSongChart(const SongRecord& song, int diff, double& leadInMs, std::string& why,
                                        std::vector<std::string>* log, std::vector<float>* beatsMs) {
    leadInMs = 0;
    if (beatsMs) beatsMs->clear();
    // An unknown difficulty plays as NORMAL, which also keeps the table lookups below in range.
    if (diff < 0 || diff > 2) diff = 0;
    if (song.kind == ChartKind::Auto && song.charts[0].empty() && song.charts[1].empty() && song.charts[2].empty()) {
        why = "the song " + song.key + " is still being charted";
        return std::nullopt;
    }
    if (song.kind == ChartKind::Own || song.kind == ChartKind::Auto) {
        // The nearest chart there is: NORMAL, then the neighbours.
        static const int kNearest[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
        // Takes the first chart present in the row for the wanted difficulty. HARD (2) in a folder
        // with only easy.json tries 2, then 0, then 1, and plays the EASY chart.
        fs::path file;
        for (int d : kNearest[diff])
            if (!song.charts[d].empty()) {
                file = song.charts[d];
                break;
            }
        std::string text, error;
        if (file.empty()) {
            why = "the folder " + song.dir.string() + " has no chart";
            return std::nullopt;
        }
        if (!engine::ReadTextFile(file, engine::kChartFile, text, error)) {
            why = file.string() + ": " + error;
            return std::nullopt;
        }
        std::vector<std::string> warnings;
        auto root = data::ReadChart(text, &error, &warnings);
        if (!root || !root->song) {
            why = file.string() + ": " + (error.empty() ? "not a chart" : error);
            return std::nullopt;
        }
        if (log)
            for (const std::string& w : warnings) log->push_back("Chart " + file.string() + ": " + w);
        data::Song out = std::move(*root->song);
        // The record's key replaces the name in the file. Track paths are built on the same key,
        // as RegisterLibraryResources expects.
        out.song = song.key;
        return out;
    }
    std::string bytes, error;
    if (!platform::ReadBoundedFile(song.simfile, kSimfileCap, bytes, error, song.dir)) {
        why = song.simfile.string() + ": " + error;
        return std::nullopt;
    }
    auto kind = data::SimfileKindOf(song.simfile.filename().string());
    auto sim = kind ? data::ReadSimfile(bytes, *kind, &error) : std::nullopt;
    const data::SimfileChart* chart = sim ? sim->ChartFor(diff) : nullptr;
    // Covers three cases at once: a name that is no simfile, a file that does not parse, and one
    // without a chart for this difficulty. The last may leave no error text, hence the wording
    // supplied below.
    if (!chart) {
        why = song.simfile.string() + ": " + (error.empty() ? "it has no chart that plays" : error);
        return std::nullopt;
    }
    if (log) {
        static const char* kDiffs[3] = {"NORMAL", "EASY", "HARD"};
        for (const std::string& w : chart->warnings)
            log->push_back("Simfile " + song.simfile.string() + " (" + kDiffs[diff] + "): " + w);
        const data::SimfileLeftOut& left = chart->leftOut;
        if (left.total() > 0)
            log->push_back("Simfile " + song.simfile.string() + " (" + kDiffs[diff] + "): " +
                           std::to_string(left.total()) + " notes left out (" + std::to_string(left.sameLane) +
                           " too close in their lane to hit, " + std::to_string(left.mines) + " mines, " +
                           std::to_string(left.fakes) + " fakes, " + std::to_string(left.warped) + " in warps, " +
                           std::to_string(left.unknown) + " unknown)");
    }
    data::Song out = chart->song;
    // Measured on the chart before it is moved, and not allowed below 0. Notes and beats then move
    // by the same amount, which the caller also receives: with a lead-in of 1500 ms, a note at 200
    // goes to 1700.
    leadInMs = std::max(0.0, data::SimfileLeadInMs(out));
    const float shift = static_cast<float>(leadInMs);
    for (data::Note& section : out.notes) section.sectionNotes = section.sectionNotes.MovedBy(shift);
    // The opponent has no notes: it dances on the beat.
    if (beatsMs) {
        beatsMs->clear();
        for (float b : chart->beatMs) beatsMs->push_back(b + shift);
    }
    out.song = song.key;
    // ReadSimfileSong fills in only the music, so there is no Voices track to ask for.
    out.needsVoices = false;
    return out;
}

// ---------------------------------------------------------------- the catalogue

// One scan: the folders to look at, in order, and what each holds.
struct SongCatalogue::Scan {
    std::vector<fs::path> dirs;
    // A copy of the known folders, so the worker can search it without sharing the catalogue's own
    // map.
    std::map<std::string, CacheEntry> cache;  // what was known before
    std::vector<std::pair<std::string, CacheEntry>> found;  // per dir, in order
    // Index in `dirs` of the next folder to look at; it lets Step stop after a few folders and
    // carry on at the next call.
    std::size_t next = 0;
    // Counts the folders that had to be read, without those answered by the cache. Finish uses it
    // to decide whether the cache file needs writing.
    int read = 0;
    std::thread worker;
    // Set by the worker as its last act, so that once Poll sees it the join returns almost at
    // once.
    std::atomic<bool> done{false};
    std::atomic<bool> stop{false};  // the game is closing: read no further
    std::mutex foundLock;             // `found` grows on the worker while the game reads it
    // A first listing grows as folders are found: how far it has taken
    // `found`, and the names it lists.
    bool growing = false;
    std::size_t published = 0;
    std::set<std::string> publishedNames;

    // Folders are sorted within each root, but the roots keep their configured order. Finish keeps
    // the first of two equal names, so an earlier root wins. A root that cannot be opened adds
    // nothing.
    void List(const Config& config) {
        for (const fs::path& root : config.roots) {
            std::vector<fs::path> in;
            std::error_code ec;
            for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code dec;
                if (it->is_directory(dec)) in.push_back(it->path());
            }
            // Ignores case first, then falls back to the exact name, so that "Song" and "song"
            // still have a fixed order.
            std::sort(in.begin(), in.end(), [](const fs::path& a, const fs::path& b) {
                const std::string la = Lower(a.filename().string()), lb = Lower(b.filename().string());
                return la != lb ? la < lb : a.filename() < b.filename();
            });
            for (fs::path& d : in)
                if (!config.shippedIds.count(Lower(d.filename().string()))) dirs.push_back(std::move(d));
        }
    }

    // Reads up to `count` more folders (all when count is 0); true when
    // every folder has been looked at.
    bool Step(std::size_t count) {
        // Unchanged folders count towards `count` too, as their files are still listed. `stop` is
        // looked at between folders, so a folder already begun is finished first.
        for (std::size_t k = 0; next < dirs.size() && (count == 0 || k < count) && !stop; ++k, ++next) {
            const fs::path& dir = dirs[next];
            const std::vector<FolderFile> files = FilesOf(dir);
            CacheEntry entry;
            entry.signature = Signature(files);
            auto it = cache.find(dir.string());
            // Same signature, same result: the earlier song or refusal is reused without opening a
            // file.
            if (it != cache.end() && it->second.signature == entry.signature) {
                std::lock_guard<std::mutex> lock(foundLock);
                found.emplace_back(dir.string(), it->second);
                continue;
            }
            ++read;
            entry.song = ReadFolderFiles(dir, files, entry.why);
            // Locked only for the append. The slow reading is done before it, so Grow on the
            // game's thread waits a moment at most.
            std::lock_guard<std::mutex> lock(foundLock);
            found.emplace_back(dir.string(), std::move(entry));
        }
        return next >= dirs.size();
    }
};

// The songs of only audio being charted: the one job under way, the jobs
// stopped whose workers are still ending, and the charts made so far by
// folder (kept across scans, which list such a song again without them).
struct SongCatalogue::Charting {
#ifdef ARROWDUEL_HAS_AUTOCHART
    std::unique_ptr<autochart::ChartJob> job;
    std::vector<std::unique_ptr<autochart::ChartJob>> stopping;
#endif
    // These are copied from the song, because a scan may replace the list, and the record in it,
    // while the job runs.
    std::string key;   // the song of the job
    fs::path dir, music;
    bool first = false;  // asked for by ChartFirst: charted whether listed or not
    struct Made {
        std::array<fs::path, 3> charts;
        // Kept beside the charts because a fresh scan knows only the audio file, so the song's row
        // would lose its tempo.
        double tempo = 0;
    };
    std::map<std::string, Made> made;           // by the song's folder path
    // An entry stays until Configure drops the whole record, so failed audio is not tried again at
    // each poll.
    std::map<std::string, std::string> failed;  // folder paths whose audio could not be charted, and why
};

namespace {
// Whether a song still waits for charts made from its audio.
bool Uncharted(const SongRecord& song) { return song.kind == ChartKind::Auto && song.charts[0].empty(); }
}  // namespace

// Gives the job's progress for the song being charted, 0 for one waiting its turn, and -1 when
// there is nothing to wait for: the song is unknown, has its charts, has failed, or there is no
// folder to keep charts in.
float SongCatalogue::ChartingProgress(std::string_view key) const {
    const SongRecord* song = Find(key);
    if (!song || !Uncharted(*song) || config_.chartsData.empty()) return -1;
    if (charting_ && charting_->failed.count(song->dir.string())) return -1;
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (charting_ && charting_->job && Lower(charting_->key) == Lower(key)) return charting_->job->Progress();
    return 0;
#else
    return -1;
#endif
}

bool SongCatalogue::AnyCharting() const {
#ifdef ARROWDUEL_HAS_AUTOCHART
    return charting_ && charting_->job != nullptr;  // a song waiting its turn waits for this job
#else
    return false;
#endif
}

#ifdef ARROWDUEL_HAS_AUTOCHART
namespace {
// Charting by hand outranks the scan mode; otherwise an inline catalogue charts within the call
// and a worker catalogue on a thread.
autochart::ChartJob::Run JobRun(const SongCatalogue::Config& config) {
    if (config.chartByHand) return autochart::ChartJob::Run::Stepped;
    return config.mode == SongCatalogue::Mode::Inline ? autochart::ChartJob::Run::InThisCall
                                                      : autochart::ChartJob::Run::Worker;
}
}  // namespace
#endif

// Collects the current job if it has ended: stores its charts or its error, updates the listed
// song and frees the place for the next job. Returns true only when a listed song gained charts.
// charting_ must exist before the call.
bool SongCatalogue::TakeCharted() {
    bool changed = false;
#ifdef ARROWDUEL_HAS_AUTOCHART
    Charting& c = *charting_;
    // Stopped jobs go once their workers have ended (at once, mostly).
    std::erase_if(c.stopping, [](const std::unique_ptr<autochart::ChartJob>& job) { return job->Done(); });
    if (!c.job || !c.job->Done()) return false;
    // A reference into the job, so the job may be reset only after its last use further down.
    const autochart::Outcome& made = c.job->Result();
    const std::string dir = c.dir.string();
    if (made.ok) {
        // In the order of the difficulty numbers: 0 NORMAL, 1 EASY, 2 HARD.
        c.made[dir] = {{made.folder / "normal.json", made.folder / "easy.json", made.folder / "hard.json"},
                       made.summary.tempo};
        engine::Log::Write("Song folder " + dir + " charted from " + c.music.filename().string() +
                           (made.cached ? " (made before)" : ""));
    } else if (!made.stopped) {
        c.failed[dir] = made.error;
        engine::Log::Write("Song folder " + dir + " left out: " + c.music.filename().string() +
                           " cannot be charted: " + made.error);
    }
    for (SongRecord& song : songs_)
        if (Lower(song.key) == Lower(c.key) && made.ok) {
            song.charts = c.made[dir].charts;
            song.bpmLow = song.bpmHigh = made.summary.tempo;  // the row shows the tempo heard
            changed = true;
        }
    c.job.reset();
    c.key.clear();
    c.first = false;
#endif
    return changed;
}

void SongCatalogue::StartCharting(const SongRecord& song, bool first) {
#ifdef ARROWDUEL_HAS_AUTOCHART
    // The song's details are noted before the job starts, since an inline job may be finished by
    // the time Start returns. There must be no job under way; callers check this or stop it first.
    Charting& c = *charting_;
    c.key = song.key;
    c.dir = song.dir;
    c.music = song.music;
    c.first = first;
    c.job = std::make_unique<autochart::ChartJob>(song.music, config_.chartsData, JobRun(config_));
    c.job->Start();
#else
    (void)song;
    (void)first;
#endif
}

void SongCatalogue::StopCharting() {
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (!charting_ || !charting_->job) return;
    Charting& c = *charting_;
    if (!c.job->Done()) {
        engine::Log::Write("Song folder " + c.dir.string() + ": charting stopped");
        // The job is asked to end and set aside, not destroyed on the spot, so the game need not
        // wait for its worker. TakeCharted removes it once it reports done.
        c.job->Stop();
        c.stopping.push_back(std::move(c.job));
        c.key.clear();
        c.first = false;
    }
    TakeCharted();  // one that was done keeps what it made
#endif
}

// Keeps the charting going from each poll: puts known charts back on their songs, takes a finished
// job, stops one whose song has changed, then starts the next. Returns whether a job just finished
// gave a listed song its charts.
bool SongCatalogue::ChartPending() {
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (config_.chartsData.empty()) return false;
    if (!charting_) charting_ = std::make_unique<Charting>();
    Charting& c = *charting_;
    bool changed = false;
    // Charts already made go back on their songs (a scan lists them bare).
    for (SongRecord& song : songs_)
        if (Uncharted(song))
            if (auto it = c.made.find(song.dir.string()); it != c.made.end()) {
                song.charts = it->second.charts;
                song.bpmLow = song.bpmHigh = it->second.tempo;
            }
    // Done before the check below, so that a job that has just finished is kept and not treated as
    // one to stop.
    changed |= TakeCharted();
    // A song whose folder changed or went while it was charted: its job is
    // stopped (once a scan has said so; a growing first listing is not the
    // whole list).
    if (c.job && !c.first && !scan_) {
        const SongRecord* song = Find(c.key);
        if (!song || !Uncharted(*song) || song->music != c.music) StopCharting();
    }
    // One job at a time, in list order, passing over songs that failed. Inline, the new job is
    // already done here, so the nested call takes it and starts the next, and the whole list is
    // charted within one poll.
    if (!c.job) {
        for (const SongRecord& song : songs_) {
            if (!Uncharted(song) || c.failed.count(song.dir.string())) continue;
            StartCharting(song, false);
            break;
        }
        // Within this call (inline): its charts are listed at once.
        if (c.job && c.job->Done()) changed |= ChartPending();
    }
    return changed;
#else
    return false;
#endif
}

// Meant to be called again and again until the song is ready: 1 means its charts are filled in, -1
// that it cannot be charted, with the reason in `why`, and other values are the progress so far. A
// song that needs no charting returns 1 at once.
float SongCatalogue::ChartFirst(SongRecord& song, std::string& why) {
    if (!Uncharted(song)) return 1;
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (config_.chartsData.empty()) {
        why = "the game has no data folder to keep the charts made from " + song.music.filename().string() + " in";
        return -1;
    }
    if (!charting_) charting_ = std::make_unique<Charting>();
    Charting& c = *charting_;
    TakeCharted();
    // Copies finished charts to the caller's own record, which may be a song that is not in the
    // list at all.
    auto made = [&] {
        auto it = c.made.find(song.dir.string());
        if (it == c.made.end()) return false;
        song.charts = it->second.charts;
        song.bpmLow = song.bpmHigh = it->second.tempo;
        return true;
    };
    if (made()) return 1;
    if (auto it = c.failed.find(song.dir.string()); it != c.failed.end()) {
        why = song.music.filename().string() + " cannot be charted: " + it->second;
        return -1;
    }
    // A job for this same folder and track is kept, so repeated calls do not start the work over.
    if (c.job && (c.dir != song.dir || c.music != song.music)) StopCharting();  // this one goes first
    if (!c.job) StartCharting(song, true);
    // Set for a job that ChartPending had started as well. From now on that job is not stopped for
    // a song missing from the list.
    c.first = true;
    TakeCharted();  // within this call (inline)
    // Asked a second time because an inline job may have been started and collected by the lines
    // just above.
    if (made()) return 1;
    if (auto it = c.failed.find(song.dir.string()); it != c.failed.end()) {
        why = song.music.filename().string() + " cannot be charted: " + it->second;
        return -1;
    }
    // There may be no job left if it ended as stopped; 0 then lets the next call start a new one.
    return c.job ? c.job->Progress() : 0;
#else
    why = "this build cannot chart a song from its audio";
    return -1;
#endif
}

// Moves the current job on to the given share of its work and returns what the job answers, or -1
// when there is none.
float SongCatalogue::StepCharting(float share) {
#ifdef ARROWDUEL_HAS_AUTOCHART
    if (charting_ && charting_->job) return charting_->job->StepTo(share);
#else
    (void)share;
#endif
    return -1;
}

SongCatalogue& SongCatalogue::Get() {
    static SongCatalogue catalogue;
    return catalogue;
}

SongCatalogue::~SongCatalogue() {
    if (scan_ && scan_->worker.joinable()) {
        // The worker holds a plain pointer to the scan, so it must have ended before the scan
        // goes. Destroying a thread that is still joinable would also end the program.
        scan_->stop = true;
        scan_->worker.join();
    }
}

namespace {
// The last result for each folder, by its path. It outlives the scans, and only the catalogue's
// own calls touch it, since a scan works on a copy.
std::map<std::string, CacheEntry>& KnownFolders() {
    static std::map<std::string, CacheEntry> known;
    return known;
}
// Tells a cache that was read and found empty from one not read yet, so the file is read once for
// each configuration.
bool& KnownLoaded() {
    static bool loaded = false;
    return loaded;
}
// The folders already reported unusable (path and signature), so each
// says its line once, not at every check.
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}
}  // namespace

// Starts over with new settings. A running scan is stopped and joined before it is freed, and the
// known folders are forgotten so that the next Refresh reads the cache file the new settings name.
void SongCatalogue::Configure(Config config) {
    if (scan_ && scan_->worker.joinable()) {
        scan_->stop = true;
        scan_->worker.join();
    }
    scan_.reset();
    charting_.reset();  // stops a job under way; its worker ends within moments
    config_ = std::move(config);
    songs_.clear();
    foldersRead_ = 0;
    KnownFolders().clear();
    KnownLoaded() = false;
    Reported().clear();
}

// Only starts a scan; Poll carries it on and puts its result in the list.
void SongCatalogue::Refresh() {
    if (config_.roots.empty()) return;
    if (scan_) return;  // one at a time: this one's result is as new
    if (!KnownLoaded()) {
        KnownFolders() = ReadCache(config_.cacheFile);
        KnownLoaded() = true;
        // Until the first scan is done, the songs the last run listed.
        if (songs_.empty()) ListFromCache();
    }
    scan_ = std::make_unique<Scan>();
    scan_->cache = KnownFolders();
    // Nothing listed yet: the rows come as their folders are found.
    scan_->growing = songs_.empty();
    if (config_.mode == Mode::Worker) {
        Scan* scan = scan_.get();
        // The worker gets its own copy of the settings, so it does not read config_ while the game
        // may change it.
        const Config config = config_;
        scan->worker = std::thread([scan, config] {
            scan->List(config);
            scan->Step(0);
            // Must stay last: after this the game may join the thread and take `found` without the
            // lock.
            scan->done = true;
        });
    } else {
        // Inline, only the folder names are gathered here; the reading is shared out over the
        // calls to Poll.
        scan_->List(config_);
    }
}

bool SongCatalogue::Scanning() const { return scan_ != nullptr; }

// Moves the scan and the charting on and returns true when the list has changed and should be
// drawn again.
bool SongCatalogue::Poll() {
    if (!scan_) return ChartPending();
    if (config_.mode == Mode::Worker) {
        // A single | is used so that both sides run; || would skip ChartPending whenever Grow had
        // added rows.
        if (!scan_->done) return Grow() | ChartPending();
        scan_->worker.join();
    } else if (!scan_->Step(static_cast<std::size_t>(std::max(0, config_.foldersPerPoll)))) {
        return Grow() | ChartPending();
    }
    const std::vector<SongRecord> before = songs_;
    Finish();
    // What a row shows or plays.
    auto same = [](const SongRecord& a, const SongRecord& b) {
        return a.key == b.key && a.title == b.title && a.artist == b.artist && a.titleTranslit == b.titleTranslit &&
               a.artistTranslit == b.artistTranslit && a.bpmLow == b.bpmLow && a.bpmHigh == b.bpmHigh &&
               a.music == b.music && a.simfile == b.simfile && a.charts == b.charts && a.voices == b.voices;
    };
    // Runs before the comparison and whatever its outcome. Finish lists audio-only songs bare, and
    // this puts their charts back; without it each rescan would look like a change.
    const bool charted = ChartPending();
    return charted || !std::equal(before.begin(), before.end(), songs_.begin(), songs_.end(), same);
}

void SongCatalogue::ScanNow() {
    if (config_.roots.empty()) return;
    // A scan under way is finished first; then one of every folder, now.
    if (scan_ && scan_->worker.joinable()) {
        // Waits for the worker without stopping it, so its results go into the known folders and
        // the second scan can reuse them.
        scan_->worker.join();
        Finish();
    }
    // The settings are changed only for this call. Inline mode with 0 folders a poll makes the
    // single Poll below run the scan to its end; the copy is then put back.
    const Config config = config_;
    config_.mode = Mode::Inline;
    config_.foldersPerPoll = 0;
    Refresh();
    Poll();
    config_ = config;
}

// Turns a completed scan into the new list, the known folders and, if needed, the cache file. The
// worker must have been joined before.
void SongCatalogue::Finish() {
    // Moving the scan out makes Scanning false from here on and frees the scan when this function
    // returns.
    std::unique_ptr<Scan> scan = std::move(scan_);
    foldersRead_ = scan->read;
    std::map<std::string, CacheEntry> known;
    std::vector<SongRecord> songs;
    std::map<std::string, std::string> byName;  // lower-case folder name -> the listed folder
    for (auto& [dir, entry] : scan->found) {
        // The signature is part of the report, so a folder that is changed and still unusable gets
        // a new line in the log.
        const std::string report = dir + "\n" + entry.signature;
        if (entry.song) {
            const std::string name = Lower(entry.song->folder);
            // The first folder of a name wins, without regard to case, because keys are compared
            // that way and two such songs could not be told apart.
            if (auto it = byName.find(name); it != byName.end()) {
                if (Reported().insert(report).second)
                    engine::Log::Write("Song folder " + dir + " left out: a folder of the same name (" + it->second +
                                       ") is listed already");
            } else {
                byName[name] = dir;
                songs.push_back(*entry.song);
            }
        } else if (Reported().insert(report).second) {
            engine::Log::Write("Song folder " + dir + " left out: " + entry.why);
        }
        // The entry is moved from here, so this has to come after the last use of its song and
        // reason. Left-out folders are remembered too.
        known[dir] = std::move(entry);
    }
    // An added, altered or renamed folder was read and raises the count; one that was only removed
    // shows in the size. When neither differs, the file is left alone.
    const bool changed = scan->read > 0 || known.size() != KnownFolders().size();
    KnownFolders() = std::move(known);
    if (changed) WriteCache(config_.cacheFile, KnownFolders());
    songs_ = std::move(songs);
}

// Adds newly found songs to a first listing while its scan still runs. The step depends on the
// rows there are: with none it waits for 8 more folders, with 40 rows for 20. What stays below the
// step is listed by Finish.
bool SongCatalogue::Grow() {
    Scan& scan = *scan_;
    if (!scan.growing) return false;
    const std::size_t before = songs_.size();
    // Held to the end, because the worker may enlarge `found`, and so move its entries, at the
    // same time.
    std::lock_guard<std::mutex> lock(scan.foundLock);
    // The list grows by half again at least (8 folders at first), so that
    // a list rebuilt at each growth is rebuilt a few times, not once a folder.
    if (scan.found.size() - scan.published < std::max<std::size_t>(8, before / 2)) return false;
    // Applies the rule Finish uses, the first folder of a name, so that rows shown early do not
    // vanish when the scan ends.
    for (; scan.published < scan.found.size(); ++scan.published) {
        const CacheEntry& entry = scan.found[scan.published].second;
        if (entry.song && scan.publishedNames.insert(Lower(entry.song->folder)).second) songs_.push_back(*entry.song);
    }
    return songs_.size() != before;
}

// Lists what the cache knows without checking that the folders still exist; the scan that follows
// corrects it.
void SongCatalogue::ListFromCache() {
    std::set<std::string> names;
    for (const fs::path& root : config_.roots) {
        std::vector<const SongRecord*> in;
        // The map is ordered by path, so songs are gathered root by root and sorted as Scan::List
        // does. Otherwise the rows would jump when the scan replaces them.
        for (const auto& [dir, entry] : KnownFolders())
            if (entry.song && fs::path(dir).parent_path() == root &&
                !config_.shippedIds.count(Lower(entry.song->folder)))
                in.push_back(&*entry.song);
        std::sort(in.begin(), in.end(), [](const SongRecord* a, const SongRecord* b) {
            const std::string la = Lower(a->folder), lb = Lower(b->folder);
            return la != lb ? la < lb : a->folder < b->folder;
        });
        for (const SongRecord* song : in)
            if (names.insert(Lower(song->folder)).second) songs_.push_back(*song);
    }
}

// The pointer is into songs_ and holds only until the list next changes.
const SongRecord* SongCatalogue::Find(std::string_view key) const {
    const std::string want = Lower(key);
    for (const SongRecord& s : songs_)
        if (Lower(s.key) == want) return &s;
    return nullptr;
}

// Serves the listed song, or else looks in the roots for a folder of that name, so a song can be
// played before any scan has reached it. A song found that way is not added to the list.
std::optional<SongRecord> SongCatalogue::Lookup(std::string_view key) {
    if (const SongRecord* s = Find(key)) return *s;
    if (key.substr(0, kKeyPrefix.size()) != kKeyPrefix) return std::nullopt;
    const std::string want = Lower(key.substr(kKeyPrefix.size()));
    // Shipped songs keep their names: a player's folder called the same is not served, just as a
    // scan leaves it out.
    if (want.empty() || config_.shippedIds.count(want)) return std::nullopt;
    for (const fs::path& root : config_.roots) {
        std::error_code ec;
        std::vector<fs::path> matches;
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code dec;
            if (it->is_directory(dec) && Lower(it->path().filename().string()) == want) matches.push_back(it->path());
        }
        // Where the file system tells case apart, several folders may match; sorting makes the
        // choice the same each time.
        std::sort(matches.begin(), matches.end());
        // The first match settles it either way: if it cannot be read, the reason is logged and
        // neither its namesakes nor the later roots are tried.
        for (const fs::path& dir : matches) {
            std::string why;
            if (auto song = ReadSongFolder(dir, why)) return song;
            engine::Log::Write("Song folder " + dir.string() + " left out: " + why);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Gives null both for the last song and for a key that is not listed. The pointer follows the same
// rule as that of Find.
const SongRecord* SongCatalogue::After(std::string_view key) const {
    const std::string want = Lower(key);
    for (std::size_t i = 0; i < songs_.size(); ++i)
        if (Lower(songs_[i].key) == want) return i + 1 < songs_.size() ? &songs_[i + 1] : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------- tracks

void RegisterLibraryResources() {
    engine::Resources::RegisterPrefixProvider<engine::AudioClip>(
        std::string(kKeyPrefix), [](const std::string& path) -> std::shared_ptr<engine::AudioClip> {
            // The path is a song's key, a slash and the track's name, so the last slash divides
            // them. One that lies inside the prefix leaves no room for a key.
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos || slash < kKeyPrefix.size()) return nullptr;
            const std::string key = path.substr(0, slash), track = path.substr(slash + 1);
            if (track != "Inst" && track != "Voices") return nullptr;
            auto song = SongCatalogue::Get().Lookup(key);
            if (!song) return nullptr;
            const fs::path& file = track == "Inst" ? song->music : song->voices;
            // Only `voices` can be expected to be empty: a song without that track gives null, not
            // an error in the log.
            if (file.empty()) return nullptr;
            std::string why;
            // Checked again at the time of loading, because a record taken from the cache was
            // listed without opening its tracks.
            if (!UsableTrack(file, song->dir, why)) {
                engine::Log::Write("Track " + file.string() + " refused: " + why);
                return nullptr;
            }
            return engine::AudioClip::FromFile(path, file.string());
        });
}

}  // namespace library
