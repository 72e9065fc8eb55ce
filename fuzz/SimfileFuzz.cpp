// The simfile reader on any bytes, read as .sm and as .ssc: it reads or
// refuses with a reason, and what it keeps is what the game can play.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzHost.h"
#include "data/ChartCheck.h"
#include "data/Simfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Host().log().Clear();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (data::SimfileKind kind : {data::SimfileKind::Sm, data::SimfileKind::Ssc}) {
        std::string error;
        auto sim = data::ReadSimfile(bytes, kind, &error);
        if (!sim) {
            if (error.empty()) __builtin_trap();  // a refusal always says why
            continue;
        }
        for (int diff = 0; diff < 3; ++diff)
            if (!sim->ChartFor(diff)) __builtin_trap();  // every difficulty has a chart
        for (const auto& chart : sim->charts) {
            for (const auto& section : chart.song.notes)
                for (const auto& e : section.sectionNotes)
                    if (e.size() != 3 || !std::isfinite(e[0]) || !(e[2] >= 0) || e[1] < 0 || e[1] > 3)
                        __builtin_trap();
            data::CheckPlay(chart.song);
        }
    }
    return 0;
}
