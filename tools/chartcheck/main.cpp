// chartcheck FILE...: reads each chart as the game reads it and says what the
// game would do with it. A chart the game refuses gets one line naming the
// file and the fault, and the exit status is 1. Otherwise every entry the
// game skips or plays otherwise than written, and what plays badly (holds
// longer than the song, same-lane notes too close to hit, notes after the
// end of the tracks found beside the chart), is a warning line in the game's
// own words, followed by the chart's figures.
//
// A simfile (.sm, .ssc) is read as the game reads it too: the file's and
// each chart's warnings, then per difficulty (NORMAL, EASY, HARD) the chart
// it plays, its notes, holds and length, and what was left out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "backends/media/MediaProbe.h"
#include "data/Chart.h"
#include "data/ChartCheck.h"
#include "data/Simfile.h"
#include "platform/FileLimits.h"
#include "engine/Resources.h"

namespace {

struct Counts {
    int notes[4] = {0, 0, 0, 0};
    int holds = 0;
    int other = 0;  // entries on no lane
    int total() const { return notes[0] + notes[1] + notes[2] + notes[3]; }
};

bool IsLane(float v) { return v == 0 || v == 1 || v == 2 || v == 3; }

// The longest of the song's tracks beside the chart (a song folder holds its
// charts, Inst and Voices), in ms; -1 when there are none.
double TracksBeside(const std::filesystem::path& chart) {
    double longest = -1;
    for (const char* name : {"Inst", "Voices"})
        for (const char* ext : {".ogg", ".wav"}) {
            std::filesystem::path track = chart.parent_path() / (std::string(name) + ext);
            std::error_code ec;
            if (!std::filesystem::exists(track, ec)) continue;
            std::string error;
            if (auto info = media::ProbeTrackFile(track.string(), error))
                longest = std::max(longest, info->seconds * 1000);
            else
                std::printf("%s: warning: the track %s cannot be read (%s)\n", chart.string().c_str(),
                            track.string().c_str(), error.c_str());
            break;
        }
    return longest;
}

void Warn(const char* file, const std::string& line) { std::printf("%s: warning: %s\n", file, line.c_str()); }

int CheckSimfile(const char* file, data::SimfileKind kind) {
    std::string text, error;
    if (!engine::ReadTextFile(file, engine::kChartFile, text, error)) {
        std::printf("%s: cannot be read: %s\n", file, error.c_str());
        return 1;
    }
    auto sim = data::ReadSimfile(text, kind, &error);
    if (!sim) {
        std::printf("%s: %s\n", file, error.c_str());
        return 1;
    }
    for (const std::string& line : sim->warnings) Warn(file, line);
    const std::filesystem::path folder = std::filesystem::path(file).parent_path().empty()
                                             ? std::filesystem::path(".")
                                             : std::filesystem::path(file).parent_path();
    std::string why;
    double trackMs = -1;
    const std::filesystem::path music = data::FindSimfileMusic(folder, sim->music, why);
    if (music.empty()) {
        Warn(file, why);
    } else {
        std::string bytes;
        constexpr platform::FileCap kTrack{"a track", std::uintmax_t(256) << 20};
        if (!platform::ReadBoundedFile(music, kTrack, bytes, error, folder)) {
            Warn(file, "the music " + music.string() + " cannot be read (" + error + ")");
        } else if (auto info = media::ProbeTrackFile(music.string(), error)) {
            trackMs = info->seconds * 1000;
        } else {
            Warn(file, "the music " + music.string() + " cannot be read (" + error + ")");
        }
    }
    std::printf("%s: \"%s\"%s%s, %zu dance-single chart%s", file, sim->title.c_str(), sim->artist.empty() ? "" : " by ",
                sim->artist.c_str(), sim->charts.size(), sim->charts.size() == 1 ? "" : "s");
    if (trackMs >= 0) std::printf(", music %.1f s", trackMs / 1000);
    std::printf("\n");
    static const char* kDiffNames[3] = {"NORMAL", "EASY", "HARD"};
    for (int diff : {1, 0, 2}) {
        const data::SimfileChart& chart = *sim->ChartFor(diff);
        const double leadIn = data::SimfileLeadInMs(chart.song);
        // Played as the game plays it: the music (and every note with it)
        // starts late when the first note is due sooner than a note falls.
        data::Song played = chart.song;
        float first = 0, last = 0;
        bool any = false;
        Counts c;
        for (data::Note& section : played.notes) {
            for (const data::Entry e : section.sectionNotes) {
                first = any ? std::min(first, e[0]) : e[0];
                last = std::max(last, e[0] + std::max(e[2], 0.0f));
                any = true;
                ++c.notes[int(e[1])];
            }
            if (leadIn > 0) section.sectionNotes = section.sectionNotes.MovedBy(float(leadIn));
        }
        const data::PlayWarnings play = data::CheckPlay(played, trackMs >= 0 ? trackMs + std::max(leadIn, 0.0) : -1);
        for (const std::string& line : chart.warnings) Warn(file, std::string(kDiffNames[diff]) + ": " + line);
        for (const std::vector<std::string>* lines : {&play.clamped, &play.badly})
            for (const std::string& line : *lines) Warn(file, std::string(kDiffNames[diff]) + ": " + line);
        std::printf("  %s: %s (meter %d)", kDiffNames[diff], chart.difficulty.empty() ? "unnamed" : chart.difficulty.c_str(),
                    chart.meter);
        std::printf(", notes %d (left %d, down %d, up %d, right %d), holds %d, %.1f s to %.1f s", chart.notes, c.notes[0],
                    c.notes[1], c.notes[2], c.notes[3], chart.holds, first / 1000.0, last / 1000.0);
        if (leadIn > 0) std::printf(", music starts %.0f ms late", leadIn);
        std::printf("\n");
        const data::SimfileLeftOut& out = chart.leftOut;
        std::printf("    left out %d: %d too close in their lane, %d mines, %d fakes, %d in warps, %d unknown\n",
                    out.total(), out.sameLane, out.mines, out.fakes, out.warped, out.unknown);
    }
    return 0;
}

int Check(const char* file) {
    if (auto kind = data::SimfileKindOf(file)) return CheckSimfile(file, *kind);
    std::string text, error;
    if (!engine::ReadTextFile(file, engine::kChartFile, text, error)) {
        std::printf("%s: cannot be read: %s\n", file, error.c_str());
        return 1;
    }
    std::vector<std::string> skipped;
    auto root = data::ReadChart(text, &error, &skipped);
    if (!root || !root->song) {
        std::printf("%s: %s\n", file, error.empty() ? "not a chart" : error.c_str());
        return 1;
    }
    const data::Song& song = *root->song;
    const double trackMs = TracksBeside(file);
    const data::PlayWarnings play = data::CheckPlay(song, trackMs);
    for (const std::vector<std::string>* lines : {&std::as_const(skipped), &play.clamped, &play.badly})
        for (const std::string& line : *lines) std::printf("%s: warning: %s\n", file, line.c_str());

    Counts player, opponent;
    int playerSections = 0;
    float last = 0;
    for (const data::Note& section : song.notes) {
        playerSections += section.mustHitSection ? 1 : 0;
        Counts& c = section.mustHitSection ? player : opponent;
        for (const auto& entry : section.sectionNotes) {
            float time = entry[0], lane = entry[1], hold = entry[2];
            if (!IsLane(lane)) {
                ++c.other;
                continue;
            }
            ++c.notes[int(lane)];
            if (hold > 0) ++c.holds;
            last = std::max(last, time + std::max(hold, 0.0f));
        }
    }
    double seconds = player.total() + opponent.total() > 0 ? last / 1000.0 : 0.0;
    std::printf("%s: \"%s\", %zu sections (%d player, %zu opponent), %.1f s", file, song.song.c_str(),
                song.notes.size(), playerSections, song.notes.size() - playerSections, seconds);
    if (trackMs >= 0) std::printf(", tracks %.1f s", trackMs / 1000);
    std::printf("\n");
    std::printf("  player notes %d (left %d, down %d, up %d, right %d), holds %d, %.2f notes/s\n", player.total(),
                player.notes[0], player.notes[1], player.notes[2], player.notes[3], player.holds,
                seconds > 0 ? player.total() / seconds : 0.0);
    std::printf("  opponent cues %d (left %d, down %d, up %d, right %d), holds %d\n", opponent.total(),
                opponent.notes[0], opponent.notes[1], opponent.notes[2], opponent.notes[3], opponent.holds);
    if (player.other + opponent.other > 0)
        std::printf("  entries on no lane: %d (they play nothing)\n", player.other + opponent.other);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: chartcheck CHART.json|SIMFILE.sm|SIMFILE.ssc...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) failed += Check(argv[i]);
    return failed ? 1 : 0;
}
