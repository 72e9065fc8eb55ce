/*
 * Finds the shipped song descriptions, composes each of them on first use and shares the results
 * between the tests of one program. ShippedSongs loads the files in sorted order, because a
 * directory is listed in no fixed order, and SongById searches that same list, giving null for an
 * unknown id. The list is built once and lives until the program ends, so references and pointers
 * into it stay valid. A description that does not load fails the test that asked first and is left
 * out.
 */
#pragma once
// The shipped song descriptions, composed once for all the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "songgen/Song.h"
#include "songgen/SongFiles.h"

namespace content_test {

inline std::filesystem::path ContentDir() { return ARROWDUEL_CONTENT_DIR; }

inline const std::vector<songgen::Composition>& ShippedSongs() {
    static const std::vector<songgen::Composition> songs = [] {
        std::vector<std::filesystem::path> files;
        for (auto& e : std::filesystem::directory_iterator(ContentDir() / "songs"))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::vector<songgen::Composition> out;
        for (auto& f : files) {
            std::string error;
            auto desc = songgen::LoadDescription(f, &error);
            EXPECT_TRUE(desc) << error;
            if (desc) out.push_back(songgen::Compose(*desc));
        }
        return out;
    }();
    return songs;
}

inline const songgen::Composition* SongById(const std::string& id) {
    for (auto& s : ShippedSongs())
        if (s.desc.id == id) return &s;
    return nullptr;
}

}  // namespace content_test
