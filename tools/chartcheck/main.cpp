// chartcheck FILE...: reads each chart with the game's own loader and prints
// what it holds; a chart that cannot be read gets one line naming the file
// and the fault, and the exit status is 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/Chart.h"

namespace {

struct Counts {
    int notes[4] = {0, 0, 0, 0};
    int holds = 0;
    int other = 0;  // entries on no lane
    int total() const { return notes[0] + notes[1] + notes[2] + notes[3]; }
};

bool IsLane(float v) { return v == 0 || v == 1 || v == 2 || v == 3; }

int Check(const char* file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("%s: cannot be read\n", file);
        return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    std::vector<std::string> warnings;
    auto root = data::ReadChart(buffer.str(), &error, &warnings);
    if (!root) {
        std::printf("%s: %s\n", file, error.empty() ? "not a chart" : error.c_str());
        return 1;
    }
    if (!root->song) {
        std::printf("%s: no \"song\" object\n", file);
        return 1;
    }
    if (!warnings.empty()) {
        std::printf("%s: %s\n", file, warnings.front().c_str());
        return 1;
    }
    const data::Song& song = *root->song;
    Counts player, opponent;
    int playerSections = 0;
    float first = INFINITY, last = 0;
    for (const data::Note& section : song.notes) {
        playerSections += section.mustHitSection ? 1 : 0;
        Counts& c = section.mustHitSection ? player : opponent;
        for (const auto& entry : section.sectionNotes) {
            float time = entry[0], lane = entry[1], hold = entry[2];
            if (!IsLane(lane)) {
                ++c.other;
                continue;
            }
            if (time < 0 || hold < 0 || !std::isfinite(time) || !std::isfinite(hold)) {
                std::printf("%s: an entry at %g ms has a negative or endless time or hold\n", file, time);
                return 1;
            }
            ++c.notes[int(lane)];
            if (hold > 0) ++c.holds;
            first = std::min(first, time);
            last = std::max(last, time + hold);
        }
    }
    double seconds = player.total() + opponent.total() > 0 ? last / 1000.0 : 0.0;
    std::printf("%s: \"%s\", %zu sections (%d player, %zu opponent), %.1f s\n", file, song.song.c_str(),
                song.notes.size(), playerSections, song.notes.size() - playerSections, seconds);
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
        std::fprintf(stderr, "usage: chartcheck CHART.json...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) failed += Check(argv[i]);
    return failed ? 1 : 0;
}
