/*
 * Loads the shipped song index and every record it implies into memory, then writes an enlarged
 * index and one JSON file per requested song. Reading and checking finish before the first
 * directory is made, so bad shipped input leaves the output folder untouched. A failed write stops
 * the run and leaves the files written so far. Each failure comes back as a message.
 */
#include "FreePlayFixture.h"

#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace tools {

namespace {

namespace fs = std::filesystem;

struct Record {
    std::string name, picture;
    std::int64_t price = 0, week = 0;
};

// Makes a JSON string literal. The cast to unsigned matters: where char is signed, UTF-8 bytes
// from 0x80 up would be negative and be dropped as control characters.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;  // no control characters in a name or path
        out += c;
    }
    return out + "\"";
}

// Cycles through the items until there are `songs` entries; 0 gives "[]". The items must not be
// empty when songs is above 0, because of the modulo.
std::string List(const std::vector<std::string>& items, int songs) {
    std::string out = "[";
    for (int i = 0; i < songs; ++i) {
        if (i) out += ",\n    ";
        out += Quoted(items[static_cast<size_t>(i) % items.size()]);
    }
    return out + "]";
}

// A failed open also ends as false, since the stream stays in its failed state through the flush.
bool Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

std::string WriteFreePlayFixture(const std::string& shippedContent, const std::string& folder, int songs) {
    if (songs < 0) return "the number of songs must not be below 0";
    const fs::path from = fs::path(shippedContent) / "Freeplay";
    simdjson::dom::parser parser;
    simdjson::dom::element all;
    if (parser.load((from / "AllFreePlaySongs.json").string()).get(all))
        return "cannot read " + (from / "AllFreePlaySongs.json").string();
    std::vector<std::string> lists[3];
    const char* keys[3] = {"listSongData", "listInst", "listVoices"};
    for (int k = 0; k < 3; ++k) {
        simdjson::dom::array items;
        if (all[keys[k]].get(items)) return std::string("no ") + keys[k] + " in AllFreePlaySongs.json";
        for (auto item : items) {
            std::string_view s;
            if (item.get(s)) return std::string("an entry of ") + keys[k] + " is not a text";
            // Copies the text: the view points into the parser's document, which the next load
            // replaces.
            lists[k].emplace_back(s);
        }
    }
    const size_t shipped = lists[0].size();
    // The three lists are matched by position, and the count is a divisor below, so it must not be
    // 0.
    if (shipped == 0 || lists[1].size() != shipped || lists[2].size() != shipped)
        return "AllFreePlaySongs.json lists no songs, or lists of different lengths";
    std::vector<Record> records;
    for (size_t i = 0; i < shipped; ++i) {
        const fs::path file = from / (std::to_string(i + 1) + ".json");
        simdjson::dom::element doc;
        std::string_view name, picture;
        Record r;
        // A get() returns an error code, 0 for success, so the chain stops at the first missing or
        // wrongly typed field.
        if (parser.load(file.string()).get(doc) || doc["songNames"].get(name) || doc["price"].get(r.price) ||
            doc["week"].get(r.week) || doc["playerLogos"].get(picture))
            return "cannot read " + file.string();
        r.name = name;
        r.picture = picture;
        records.push_back(r);
    }

    const fs::path to = fs::path(folder) / "Freeplay";
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return "cannot make " + to.string() + ": " + ec.message();
    const std::string index = "{\n  \"listSongData\": " + List(lists[0], songs) + ",\n  \"listInst\": " +
                              List(lists[1], songs) + ",\n  \"listVoices\": " + List(lists[2], songs) + "\n}\n";
    if (!Write(to / "AllFreePlaySongs.json", index)) return "cannot write " + (to / "AllFreePlaySongs.json").string();
    for (int i = 0; i < songs; ++i) {
        const Record& r = records[static_cast<size_t>(i) % shipped];
        // With 3 shipped songs, i = 7 takes record 1 in round 7 / 3 + 1 = 3, so its name ends in "
        // 3" and its file is 8.json.
        const int round = i / static_cast<int>(shipped) + 1;
        const std::string name = round == 1 ? r.name : r.name + " " + std::to_string(round);
        const std::string text = "{\n  \"songNames\": " + Quoted(name) + ",\n  \"price\": " + std::to_string(r.price) +
                                 ",\n  \"week\": " + std::to_string(r.week) + ",\n  \"playerLogos\": " +
                                 Quoted(r.picture) + "\n}\n";
        const fs::path file = to / (std::to_string(i + 1) + ".json");
        if (!Write(file, text)) return "cannot write " + file.string();
    }
    return "";
}

}  // namespace tools
