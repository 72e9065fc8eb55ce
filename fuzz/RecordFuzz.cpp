// The catalogue records (weeks, free-play songs, the free-play catalogue) on
// any text, and the path check the resource store makes on every path a
// record names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzHost.h"
#include "data/Catalogue.h"
#include "engine/Resources.h"

namespace {

template <class T>
void CheckPaths(const std::vector<engine::Asset<T>>& refs) {
    for (const auto& ref : refs) {
        const std::string& path = ref.Path();
        if (!engine::IsContainedPath(path)) continue;
        // Said another way: relative, and no empty, "." or ".." step.
        const std::string steps = "/" + path + "/";
        if (path.front() == '/' || steps.find("//") != std::string::npos || steps.find("/./") != std::string::npos ||
            steps.find("/../") != std::string::npos)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Host().log().Clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto week = data::ReadWeek(text, "Weeks/Week1")) {
        for (const auto* list : {&week->normal, &week->easy, &week->hard}) CheckPaths(*list);
        CheckPaths(week->insts);
        CheckPaths(week->voices);
    }
    if (auto song = data::ReadFreePlaySong(text, "Freeplay/1")) engine::IsContainedPath(song->playerLogos.Path());
    if (auto all = data::ReadAllFreePlaySongs(text, "Freeplay/AllFreePlaySongs")) {
        CheckPaths(all->listSongData);
        CheckPaths(all->listInst);
        CheckPaths(all->listVoices);
    }
    engine::IsContainedPath(std::string(text.substr(0, 256)));
    return 0;
}
