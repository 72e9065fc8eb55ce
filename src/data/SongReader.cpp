/*
 * Turns the chart resource behind jsonFile into a playable song in one pass: fetch the text, parse
 * it, log what the parser and the play check report, then keep the song.
 */
#include "data/SongReader.h"

#include "data/ChartCheck.h"
#include "engine/Log.h"

namespace game {

void SongReader::LoadSong() {
    // Cleared before the first early return, so a failed load never leaves the previous song in
    // place.
    actualSong.reset();
    const std::string& path = jsonFile.Path();
    if (jsonFile.Empty()) {
        engine::Log::Write("Chart cannot be read: no chart was given");
        return;
    }
    auto text = jsonFile.Get();
    if (!text) {
        engine::Log::Write("Chart " + path + " cannot be read: the resource is missing");
        return;
    }
    std::string error;
    std::vector<std::string> warnings;
    auto root = data::ReadChart(text->text, &error, &warnings);
    if (!root) {
        engine::Log::Write("Chart " + path + " cannot be read: " + error);
        return;
    }
    for (const auto& w : warnings) engine::Log::Write("Chart " + path + ": " + w);
    const data::PlayWarnings play = data::CheckPlay(*root->song);
    for (const auto* lines : {&play.clamped, &play.badly})
        for (const auto& line : *lines) engine::Log::Write("Chart " + path + ": " + line);
    // The move comes last because CheckPlay still reads the song from root.
    actualSong = std::move(*root->song);
}

}  // namespace game
