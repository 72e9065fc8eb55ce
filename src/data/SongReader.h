#pragma once
// The chart loader of the game scene: reads the chart text that the game
// manager picked and keeps the song it holds.
#include <optional>
#include <string>

#include "data/Catalogue.h"
#include "data/Chart.h"
#include "engine/Component.h"

namespace game {

class SongReader : public engine::Component {
public:
    // The chart to read. The game manager sets it before the load; the scene's
    // value stays when the game manager picks none.
    data::ChartRef jsonFile;
    // The song of the last load; empty when nothing was loaded or the chart
    // could not be read.
    std::optional<data::Song> actualSong;

    // Reads the whole of jsonFile and keeps its song. A chart that cannot be
    // read leaves actualSong empty and writes one log line naming the chart
    // and the fault; skipped sections and entries get one line each.
    void LoadSong();
};

}  // namespace game
