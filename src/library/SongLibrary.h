#pragma once
// The player's own songs: every folder under a song root (DIR/Songs of the
// player's content folder, and <data>/Songs beside the progress store) that
// is not one of the shipped songs and holds a playable song.
//
// A folder plays when it holds
//   - our own charts (easy.json, normal.json, hard.json, any of them) and an
//     Inst track (Voices optional), as a replaced shipped song does; or
//   - a simfile (.ssc preferred over .sm) and the audio it names; or
//   - only an audio file, whose charts the catalogue makes (autochart) and
//     keeps in <data>/Autocharts; the song plays once they are made.
// A folder with charts and one audio file not named Inst plays that file
// as Inst.
// Such a song is known by the key "@song/<folder>" (folder names compared
// case-blind); it is free and unlocked. A folder that cannot be used is left
// out with one log line naming the file and the reason.
//
// The catalogue lists the folders in folder order (roots in turn, names
// case-blind) and is kept up to date by scans: on a worker thread in a
// window, or within the frames that ask (headless runs and `script`, so
// runs repeat exactly; the browser page, a few folders a frame). What a scan
// reads is kept in a cache file keyed by path, size and modification time,
// so a later scan reads only what changed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Chart.h"

namespace library {

// The key of a player's song: this prefix and its folder's name.
inline constexpr std::string_view kKeyPrefix = "@song/";
// What "freeplaysong" holds while a player's song plays (the shipped songs
// are 0 to 17).
inline constexpr int kPlayerSongIndex = 18;

enum class ChartKind { Own, Simfile, Auto };  // Auto: charts made from its audio

// One song of the library: what the list shows and what the game scene
// needs to play it.
struct SongRecord {
    std::string key;     // "@song/<folder>"
    std::string folder;  // the folder's name as it stands on disk
    std::filesystem::path dir;
    ChartKind kind = ChartKind::Own;
    std::filesystem::path simfile;  // a simfile song's .ssc or .sm
    // Our own charts by the game's "diff" (0 normal, 1 easy, 2 hard); empty
    // where the folder has none (an Auto song: until its charts are made).
    std::array<std::filesystem::path, 3> charts;
    std::filesystem::path music;   // plays as Inst
    std::filesystem::path voices;  // our own songs only; may be empty
    std::string title, artist, titleTranslit, artistTranslit;
    double sampleStart = -1, sampleLength = -1;  // seconds, below 0 when not given
    double bpmLow = 0, bpmHigh = 0;
    // How hard the NORMAL chart is: a simfile's #METER, our own chart's
    // notes a second.
    double difficulty = 0;
};

// The text a row shows for a title or artist: the text itself when `shows`
// says every glyph of it is there, else its transliteration when that
// shows, else `fallback`.
std::string Showable(const std::string& text, const std::string& translit, const std::string& fallback,
                     bool (*shows)(std::string_view));

// The row's text while a song of only audio is charted: "CHARTING 40 %".
std::string ChartingText(float done);

// Whether the game's font draws every character of a UTF-8 text.
bool GameFontShows(std::string_view text);

// The title and artist to show: #TITLE, or the folder's name.
std::string DisplayTitle(const SongRecord& song, bool (*shows)(std::string_view) = nullptr);
std::string DisplayArtist(const SongRecord& song, bool (*shows)(std::string_view) = nullptr);

// The tempo a row shows: "120 BPM", or its range "120-180 BPM" when it
// changes; "" when it is not known.
std::string TempoText(const SongRecord& song);

// The player's notes a second of a chart, from its first to its last (0
// with fewer than two).
double NotesPerSecond(const data::Song& song);

// Reads one folder. Null with one line naming the file and the reason in
// `why` when it holds no song that plays.
std::optional<SongRecord> ReadSongFolder(const std::filesystem::path& dir, std::string& why);

// The chart of a song that plays at `diff` (0 normal, 1 easy, 2 hard; the
// nearest there is when the folder has none of it), its times on the
// game's clock: `leadInMs` is how late the music starts so that no note is
// due before it can fall (simfiles; 0 for our own charts). Null with the
// reason in `why`. Lines worth a log (notes left out) go to `log`. A
// simfile holds only the player's part: the chart has no opponent cues, and
// `beatsMs` gets the times of its beats (on the game's clock) for the
// opponent to dance to; our own charts keep their cues and give no beats.
std::optional<data::Song> LoadSongChart(const SongRecord& song, int diff, double& leadInMs, std::string& why,
                                        std::vector<std::string>* log = nullptr,
                                        std::vector<float>* beatsMs = nullptr);

// The library of the running game.
class SongCatalogue {
public:
    enum class Mode {
        Inline,  // a scan runs within the Poll calls (headless, script, page)
        Worker,  // a scan runs on a thread of its own (window)
    };
    struct Config {
        std::vector<std::filesystem::path> roots;  // in order: the first of a name wins
        std::filesystem::path cacheFile;           // empty: nothing is kept
        std::set<std::string> shippedIds;          // lower case: these folders are the shipped songs'
        Mode mode = Mode::Inline;
        int foldersPerPoll = 0;  // Inline: folders read per Poll (0: all)
        // Where charts made from a song's audio are kept (<data>, which
        // gets Autocharts/); empty: a folder of only audio is not charted.
        std::filesystem::path chartsData;
        // Tests: each charting job goes only as far as StepCharting lets
        // it, whatever the mode.
        bool chartByHand = false;
    };

    static SongCatalogue& Get();
    // Sets where songs are looked for; forgets what was listed.
    void Configure(Config config);
    const Config& Settings() const { return config_; }

    // Asks for a scan (at once in Worker mode, at the next Poll inline); a
    // scan already running is left to finish. The first one lists at once
    // what the cache of an earlier run holds, until the scan says more.
    void Refresh();
    // Takes what a scan has found; true when the list changed. The first
    // listing of a run with no cache grows as folders are found; later
    // scans change the list when they are done.
    bool Poll();
    bool Scanning() const;
    // Runs a whole scan now (tests, the game scene when nothing is listed).
    void ScanNow();

    const std::vector<SongRecord>& Songs() const { return songs_; }
    // The listed song of a key (case-blind), or null.
    const SongRecord* Find(std::string_view key) const;
    // The song of a key: the listed one, else its folder read now.
    std::optional<SongRecord> Lookup(std::string_view key);
    // The song after `key` in folder order, or null after the last one.
    const SongRecord* After(std::string_view key) const;
    // How many folders the last finished scan read (not taken from the cache).
    int FoldersRead() const { return foldersRead_; }
    // How far the charts of a listed song made from its audio are, 0..1
    // (0 while it waits its turn); below 0 for a song not being charted.
    float ChartingProgress(std::string_view key) const;
    // Whether a song is being charted (or waits its turn): a cheap look
    // before asking each row.
    bool AnyCharting() const;
    // Charts the listed songs of only audio, one at a time (a worker in
    // Worker mode, within this call inline); true when a song got its
    // charts. Poll calls it. A song whose folder changes or goes while it
    // is charted has its job stopped.
    bool ChartPending();
    // Stops the job under way without waiting for it (the list is left):
    // nothing of it is kept, and the song is charted again at the next
    // ChartPending. Closing the game (or Configure) stops it too.
    void StopCharting();
    // A song of only audio that is to play now (the game scene): charted
    // ahead of the others, listed or not (inline: within this call). Its
    // progress 0..1, and 1 once `song` has its charts (filled in); below 0,
    // with the reason in `why`, when it cannot be charted.
    float ChartFirst(SongRecord& song, std::string& why);
    // With Config::chartByHand: lets the job under way go on until its
    // progress would pass `share` (1: to its end; its charts are taken at
    // the next ChartPending); its progress then, below 0 with no job.
    float StepCharting(float share);

    ~SongCatalogue();

private:
    struct Scan;
    struct Charting;
    Config config_;
    std::unique_ptr<Charting> charting_;
    std::vector<SongRecord> songs_;
    std::unique_ptr<Scan> scan_;
    int foldersRead_ = 0;
    void Finish();
    void ListFromCache();
    bool Grow();
    bool TakeCharted();
    void StartCharting(const SongRecord& song, bool first);
};

// Registers the "@song/<folder>/Inst" and ".../Voices" tracks with the
// resource store.
void RegisterLibraryResources();

// Lower case of ASCII letters (folder names compare case-blind).
std::string Lower(std::string_view s);

}  // namespace library
