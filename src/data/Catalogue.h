#pragma once
// The content records: story weeks, free-play songs, and the one record that
// holds the playable data of all free-play songs. They are loaded from JSON
// files by resource path ("Weeks/Week1", "Freeplay/3",
// "Freeplay/AllFreePlaySongs") and shared; code never changes them.
//
// File forms (each path inside is a resource path):
//   Weeks/WeekN.json   {"normal": [chart...], "easy": [...], "hard": [...],
//                       "insts": [clip...], "voices": [clip or ""...]}
//   Freeplay/N.json    {"songNames": "Name", "price": 1500, "week": 2,
//                       "playerLogos": "Pictures/Freeplay/N"}
//   Freeplay/AllFreePlaySongs.json
//                      {"listSongData": [chart...], "listInst": [clip...],
//                       "listVoices": [clip...]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace data {

using ChartRef = engine::Asset<engine::TextAsset>;
using ClipRef = engine::Asset<engine::AudioClip>;
using PictureRef = engine::Asset<engine::Sprite>;

struct Week {
    std::vector<ChartRef> normal;
    std::vector<ChartRef> easy;
    std::vector<ChartRef> hard;
    std::vector<ClipRef> insts;
    std::vector<ClipRef> voices;  // an element may be empty in week 0
};

struct FreePlaySong {
    PictureRef playerLogos;
    std::string songNames;
    int price = 0;
    int week = 0;
    // The free-play index the record was loaded as (Freeplay/<index + 1>),
    // set when it is read; -1 for a record made in code, whose index is its
    // place in the list.
    int index = -1;
    // A player's own song (free, unlocked, no price): its key,
    // "@song/<folder>", and its artist. Empty for the shipped songs.
    std::string songKey;
    std::string artist;      // what the row shows under the title (with the tempo)
    std::string sortArtist;  // the artist alone
    // For the list's orders: the NORMAL chart's tempo and difficulty (a
    // simfile's meter, else notes a second); 0 until known.
    double tempo = 0, difficulty = 0;
    bool PlayersOwn() const { return !songKey.empty(); }
};

struct AllFreePlaySongs {
    std::vector<ChartRef> listSongData;
    std::vector<ClipRef> listInst;
    std::vector<ClipRef> listVoices;
};

inline constexpr int kFreePlaySongCount = 18;

// Registers the JSON file loaders of the three records with the resource store.
void RegisterCatalogueLoaders();

// The readers behind those loaders: a record from its JSON text, or null
// with one log line naming `path` and the fault.
std::shared_ptr<Week> ReadWeek(std::string_view text, const std::string& path);
std::shared_ptr<FreePlaySong> ReadFreePlaySong(std::string_view text, const std::string& path);
std::shared_ptr<AllFreePlaySongs> ReadAllFreePlaySongs(std::string_view text, const std::string& path);

}  // namespace data
