// The chart reader and the play checks on any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHost.h"
#include "data/Chart.h"
#include "data/ChartCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Host().log().Clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<std::string> warnings;
    auto root = data::ReadChart(text, &error, &warnings);
    if (!root) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (root->song) {
        for (const auto& section : root->song->notes)
            for (const auto& entry : section.sectionNotes)
                if (entry.size() < 3) __builtin_trap();  // short entries are skipped, never kept
        data::CheckPlay(*root->song);
        data::CheckPlay(*root->song, 1000);
    }
    return 0;
}
