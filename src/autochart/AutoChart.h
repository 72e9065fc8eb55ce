#pragma once
// A player's audio file made into three charts: decoded (through the game's
// track reader and its running cap), heard, charted and written as
// easy.json, normal.json and hard.json, with summary.json beside them.
//
// Charts are made once per sound: they are kept in
// <data>/Autocharts/<key>/, the key naming the file's bytes and the
// analysis version, and the bytes are hashed once per file: Autocharts/known
// remembers each file's key by its path, size and modification time.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "autochart/Analysis.h"
#include "autochart/Charts.h"

namespace autochart {

struct Mono {
    int sampleRate = 0;
    std::vector<float> samples;
};

// The file's sound mixed to one channel. False, with the reason in one line
// in `error`, when it cannot be read or decoded, or when `going` (asked
// between slices, with 0) says to stop.
bool DecodeBytes(const std::string& bytes, Mono& out, std::string& error, const Progress& going = {});
bool DecodeFile(const std::filesystem::path& file, Mono& out, std::string& error);

struct Summary {
    double tempo = 0;
    double firstBeatMs = 0;  // the first downbeat
    int notes[3] = {0, 0, 0};  // player notes of easy, normal, hard
};

// The summary as one JSON line; `ms` below 0 leaves the time out.
std::string SummaryLine(const Summary& summary, double ms = -1);

// Analyses the sound and writes the three charts into `folder` (made if
// missing), each file whole or not at all, and then, with `withSummary`,
// summary.json (the mark of a finished cache folder). Stopped by `progress`,
// it writes nothing, not even the folder.
bool WriteCharts(const Mono& sound, const std::string& name, const std::filesystem::path& folder, Summary& summary,
                 std::string& error, const Progress& progress = {}, bool withSummary = false);

// The cache of made charts under a data folder.
class ChartCache {
public:
    explicit ChartCache(std::filesystem::path dataFolder);

    // The folder the charts of `audio` belong in, "" with `error` when the
    // file cannot be read. Hashes the file unless its path, size and
    // modification time are remembered; `bytes` receives the file when it
    // had to be read (so that it is read once), else stays empty. `going`
    // is asked (with 0) as the bytes are hashed: false stops, giving "".
    std::filesystem::path FolderFor(const std::filesystem::path& audio, std::string& error, std::string* bytes = nullptr,
                                    const Progress& going = {});
    // The summary of charts already made there, false when there are none.
    static bool Made(const std::filesystem::path& folder, Summary& summary);

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

// The key of a file's bytes under the analysis version: 32 hex digits.
std::string ContentKey(const std::string& bytes);

struct Outcome {
    bool ok = false;
    bool undecodable = false;  // the file is there but holds no sound the game can read
    bool stopped = false;      // `progress` said to stop: nothing was written
    std::string error;
    Summary summary;
    std::filesystem::path folder;
    bool cached = false;
};

// Charts `audio` into `out`, or, when `out` is empty, into its cache folder
// under `dataFolder` (nothing is made when the cache holds it). `progress`
// hears how far it is and may stop it at any stage (the file's reading
// aside): a stopped run leaves no chart and no summary behind.
Outcome ChartAudio(const std::filesystem::path& audio, const std::filesystem::path& out,
                   const std::filesystem::path& dataFolder, const Progress& progress = {});

}  // namespace autochart
