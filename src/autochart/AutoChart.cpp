/*
 * Turns an audio file into three chart files, or finds them already made in the cache. ChartAudio
 * drives it: FolderFor names the cache folder from a hash of the bytes, Made looks for finished
 * charts there, and otherwise DecodeBytes mixes the sound to mono and WriteCharts analyses it and
 * writes the results. With an output folder given, the cache is skipped on both sides: no lookup
 * and no summary. One progress callback runs through hashing, decoding and analysis, and its
 * refusal is remembered so that a stop is told apart from a file that cannot be read.
 */
#include "autochart/AutoChart.h"

#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <locale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "backends/media/MediaProbe.h"

namespace autochart {
namespace fs = std::filesystem;

namespace {

// The index is shared: in WriteCharts the same i picks the file, the level and the slot in
// Summary::notes, so these must stay in the order easy, normal, hard.
const char* const kFiles[3] = {"easy.json", "normal.json", "hard.json"};
constexpr const char* kSummaryFile = "summary.json";
constexpr const char* kKnownFile = "known";

// Two decimals at most, with a point whatever the locale.
std::string Number(double v) {
    char buf[48];
    const auto done = std::to_chars(buf, buf + sizeof buf, std::round(v * 100) / 100, std::chars_format::fixed, 2);
    std::string s(buf, done.ptr);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // With two decimals printed, zero stripping halts at the point at the latest, so 120.00
    // becomes "120" and not "12", while 93.50 becomes "93.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.004 rounds to minus zero, prints as "-0.00" and is stripped to
    // "-0".
    return s == "-0" ? "0" : s;
}

// Writes the file whole or not at all: a temporary beside it, renamed over
// it (named for this process and call, so that two games charting at once
// never write into one temporary).
bool WriteWhole(const fs::path& file, const std::string& text, std::string& error) {
    static std::atomic<unsigned> calls{0};
    const fs::path temp = file.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(calls++);
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may not have reached the disk yet; flushing first lets the test below
        // catch a failed write, such as a full disk.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is built before the cleanup, because remove reuses `ec` and would overwrite
        // the reason.
        error = "cannot write " + file.string() + " (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Two 64-bit FNV-1a hashes from different starts, over the bytes and the
// analysis version.
std::string Key(const std::string& bytes, const Progress& going = {}) {
    // The length is mixed into the second start, so the two halves differ in more than their
    // constants.
    std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull ^ bytes.size();
    const std::string version = "autochart " + std::to_string(kAnalysisVersion) + "\n";
    auto feed = [&](unsigned char c) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ c ^ 0x5a) * 0x100000001b3ull;
        b ^= b >> 29;
    };
    // The version goes in ahead of the bytes, so raising kAnalysisVersion changes the key and
    // leads to a new folder.
    for (unsigned char c : version) feed(c);
    constexpr std::size_t kSlice = std::size_t(1) << 20;  // a stop is asked for between slices
    for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
        // An empty string can mark a stop because a finished key has 32 characters.
        if (going && !going(0)) return "";
        const std::size_t end = std::min(bytes.size(), at + kSlice);
        for (std::size_t i = at; i < end; ++i) feed(static_cast<unsigned char>(bytes[i]));
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return buf;
}

// A size of -1 means there is no regular file to stamp; FolderFor then neither trusts a remembered
// key nor stores one.
struct FileStamp {
    long long size = -1;
    long long mtimeNs = 0;
};

FileStamp StampOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

bool DecodeBytes(const std::string& bytes, Mono& out, std::string& error, const Progress& going) {
    out = {};
    bool stopped = false;
    auto info = media::DecodeTrackBytes(
        bytes.data(), bytes.size(), error,
        [&](const float* samples, std::size_t frames, int channels, int rate, std::string& why) {
            if (going && !going(0)) {
                stopped = true;
                why = "stopped";
                return false;
            }
            out.sampleRate = rate;
            // Channels are averaged, not summed, so the mix stays within the range of its inputs:
            // 0.5 and 0.25 give 0.375.
            const float share = 1.0f / float(channels);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += samples[f * channels + c];
                out.samples.push_back(sum * share);
            }
            return true;
        });
    // Set again after the decoder returns, so the reason reads the same whatever the decoder left
    // in `error`.
    if (stopped) error = "stopped";
    if (!info) return false;
    if (out.samples.empty() || out.sampleRate <= 0) {
        error = "it holds no sound";
        return false;
    }
    return true;
}

bool DecodeFile(const fs::path& file, Mono& out, std::string& error) {
    std::string bytes;
    return media::ReadTrackFile(file.string(), bytes, error) && DecodeBytes(bytes, out, error);
}

std::string SummaryLine(const Summary& s, double ms) {
    std::string line = "{\"tempo\":" + Number(s.tempo) + ",\"firstBeatMs\":" + Number(s.firstBeatMs) +
                       ",\"notes\":{\"easy\":" + std::to_string(s.notes[0]) + ",\"normal\":" +
                       std::to_string(s.notes[1]) + ",\"hard\":" + std::to_string(s.notes[2]) + "}";
    // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 becomes 13.
    if (ms >= 0) line += ",\"ms\":" + std::to_string(static_cast<long long>(ms + 0.5));
    return line + "}";
}

bool WriteCharts(const Mono& sound, const std::string& name, const fs::path& folder, Summary& summary,
                 std::string& error, const Progress& progress, bool withSummary) {
    // The analysis is the last stage that can be stopped; once it returns, the writing below runs
    // through without asking `progress`.
    const Analysis analysis = Analyse(sound.samples.data(), sound.samples.size(), sound.sampleRate, progress);
    if (analysis.stopped) {
        error = "stopped";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + " (" + ec.message() + ")";
        return false;
    }
    summary = {};
    // As summary.json keeps them: a summary read from the cache is the same.
    summary.tempo = std::round(analysis.tempo * 100) / 100;
    summary.firstBeatMs = std::round(analysis.firstDownbeatMs * 100) / 100;
    for (int i = 0; i < 3; ++i) {
        const Chart chart = MakeChart(analysis, kLevels[i]);
        summary.notes[i] = chart.PlayerNotes();
        if (!WriteWhole(folder / kFiles[i], ChartJson(chart, name), error)) return false;
    }
    // Written last: a folder with its summary holds all three charts.
    return !withSummary || WriteWhole(folder / kSummaryFile, SummaryLine(summary) + "\n", error);
}

ChartCache::ChartCache(fs::path dataFolder) : root_(std::move(dataFolder) / "Autocharts") {}

std::string ContentKey(const std::string& bytes) { return Key(bytes); }

fs::path ChartCache::FolderFor(const fs::path& audio, std::string& error, std::string* bytesOut,
                               const Progress& going) {
    std::error_code ec;
    // One spelling per file: "a/../b.ogg" and "b.ogg" share a remembered line. Links are not
    // resolved.
    const fs::path path = fs::absolute(audio, ec).lexically_normal();
    // Stamped before the bytes are read: if the file changes in between, the stored stamp is the
    // old one, and the next lookup hashes again.
    const FileStamp stamp = StampOf(path);
    const std::string version = "v" + std::to_string(kAnalysisVersion);
    // known: one line a file, "v<version> <size> <mtime ns> <key> <path>".
    std::vector<std::string> lines;
    {
        std::ifstream in(root_ / kKnownFile);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            fields.imbue(std::locale::classic());
            std::string v, key;
            long long size = 0, mtime = 0;
            // A line that does not parse is skipped, and so disappears at the next rewrite.
            if (!(fields >> v >> size >> mtime >> key)) continue;
            // The path comes last and is taken as the rest of the line, since it may hold spaces;
            // just the one separating space is removed.
            std::string rest;
            std::getline(fields, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            if (rest == path.string()) {
                // A match returns without opening the audio, leaving `bytesOut` untouched.
                if (v == version && stamp.size >= 0 && size == stamp.size && mtime == stamp.mtimeNs)
                    return root_ / key;
                continue;  // an old line of this file: replaced below
            }
            lines.push_back(line);
        }
    }
    std::string bytes;
    if (!media::ReadTrackFile(path.string(), bytes, error)) return {};
    const std::string key = Key(bytes, going);
    if (key.empty()) {
        error = "stopped";
        return {};
    }
    // A line break in the path would split its line in two, so such a file is not remembered and
    // is hashed on each call.
    if (path.string().find('\n') == std::string::npos && stamp.size >= 0) {
        lines.push_back(version + " " + std::to_string(stamp.size) + " " + std::to_string(stamp.mtimeNs) + " " + key +
                        " " + path.string());
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        fs::create_directories(root_, ec);
        std::string ignored;
        WriteWhole(root_ / kKnownFile, text, ignored);  // unremembered, the file is only hashed again
    }
    if (bytesOut) *bytesOut = std::move(bytes);
    return root_ / key;
}

bool ChartCache::Made(const fs::path& folder, Summary& summary) {
    std::error_code ec;
    for (const char* f : kFiles)
        if (!fs::is_regular_file(folder / f, ec)) return false;
    simdjson::dom::parser parser;
    simdjson::padded_string text;
    if (simdjson::padded_string::load((folder / kSummaryFile).string()).get(text)) return false;
    simdjson::dom::element doc;
    if (parser.parse(text).get(doc)) return false;
    double tempo = 0, first = 0;
    // Number writes a whole tempo as "120", without a point; get_double accepts integers too.
    if (doc["tempo"].get_double().get(tempo) || doc["firstBeatMs"].get_double().get(first)) return false;
    summary.tempo = tempo;
    summary.firstBeatMs = first;
    for (int i = 0; i < 3; ++i) {
        static const char* names[3] = {"easy", "normal", "hard"};
        std::int64_t n = 0;
        if (doc["notes"][names[i]].get_int64().get(n)) return false;
        summary.notes[i] = int(n);
    }
    return true;
}

Outcome ChartAudio(const fs::path& audio, const fs::path& out, const fs::path& dataFolder, const Progress& progress) {
    Outcome result;
    // Once told to stop, every later stage hears it too.
    bool stop = false;
    const Progress going = [&](float done) {
        if (!stop && progress && !progress(done)) stop = true;
        return !stop;
    };
    auto stopped = [&] {
        result = {};
        result.stopped = true;
        result.error = "stopped";
        return result;
    };
    std::string bytes;
    fs::path folder = out;
    const std::string name = audio.stem().string();
    if (folder.empty()) {
        ChartCache cache(dataFolder);
        folder = cache.FolderFor(audio, result.error, &bytes, going);
        // Checked before the empty folder, since a stop also yields an empty path and would
        // otherwise be reported as undecodable.
        if (stop) return stopped();
        if (folder.empty()) {
            result.undecodable = true;
            return result;
        }
        if (ChartCache::Made(folder, result.summary)) {
            result.ok = result.cached = true;
            result.folder = folder;
            // The answer is ignored: the charts already exist, so there is nothing left to stop.
            if (progress) progress(1.0f);
            return result;
        }
    }
    // Still empty when `out` was given, or when the key was remembered but its charts are not
    // there.
    if (bytes.empty() && !media::ReadTrackFile(audio.string(), bytes, result.error)) {
        result.undecodable = true;
        return result;
    }
    if (!going(0)) return stopped();
    Mono sound;
    if (!DecodeBytes(bytes, sound, result.error, going)) {
        if (stop) return stopped();
        result.undecodable = true;
        return result;
    }
    bytes.clear();
    // clear() alone keeps the capacity; this asks for the file's memory back before the analysis.
    bytes.shrink_to_fit();
    // A failure here leaves `undecodable` false, because the sound was decoded and the trouble
    // lies in writing.
    if (!WriteCharts(sound, name, folder, result.summary, result.error, going, out.empty()))
        return stop ? stopped() : result;
    result.ok = true;
    result.folder = folder;
    return result;
}

}  // namespace autochart
