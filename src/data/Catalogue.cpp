// Loading the content records (weeks, free-play songs, the free-play
// catalogue) from their JSON files. Unknown keys are skipped and keys match
// without regard to letter case, as in the charts; a file that cannot be read
// gives no record and one log line naming it.
#include "data/Catalogue.h"

#include <simdjson.h>


#include "data/JsonFields.h"
#include "engine/Log.h"

namespace data {
namespace {

using simdjson::dom::element;

using json::AsArray;
using json::AsObject;
using json::SameKey;

// The file's text parsed, or nothing (with one log line).
bool ParseFile(const std::filesystem::path& file, const std::string& path, simdjson::dom::parser& parser,
               element& doc) {
    std::string bytes, error;
    if (!engine::ReadTextFile(file, engine::kRecordFile, bytes, error)) {
        engine::Log::Write("Record " + path + " cannot be read: " + file.string() + ": " + error);
        return false;
    }
    simdjson::padded_string text(bytes);
    auto err = parser.parse(text).get(doc);
    if (err) {
        engine::Log::Write("Record " + path + " cannot be read: not JSON: " + simdjson::error_message(err));
        return false;
    }
    if (!doc.is_object()) {
        engine::Log::Write("Record " + path + " cannot be read: expected a JSON object");
        return false;
    }
    return true;
}

template <class T>
bool ReadRefs(element v, const std::string& key, const std::string& path, std::vector<engine::Asset<T>>& out) {
    out.clear();
    if (v.is_null()) return true;
    if (!v.is_array()) {
        engine::Log::Write("Record " + path + " cannot be read: " + key + " is not a list");
        return false;
    }
    for (element item : AsArray(v)) {
        if (item.is_null()) {
            out.emplace_back();
        } else if (item.is_string()) {
            out.emplace_back(std::string(std::string_view(item.get_string().value())));
        } else {
            engine::Log::Write("Record " + path + " cannot be read: " + key + " holds a value that is not a path");
            return false;
        }
    }
    return true;
}

bool ReadInt(element v, const std::string& key, const std::string& path, int& out) {
    if (v.is_int64()) {
        out = static_cast<int>(v.get_int64().value());
        return true;
    }
    if (v.is_double() && v.get_double().value() == static_cast<int>(v.get_double().value())) {
        out = static_cast<int>(v.get_double().value());
        return true;
    }
    engine::Log::Write("Record " + path + " cannot be read: " + key + " is not a whole number");
    return false;
}

std::shared_ptr<Week> LoadWeek(const std::filesystem::path& file, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseFile(file, path, parser, doc)) return nullptr;
    auto week = std::make_shared<Week>();
    for (auto field : AsObject(doc)) {
        std::string key(field.key);
        bool ok = true;
        if (SameKey(key, "normal")) ok = ReadRefs(field.value, key, path, week->normal);
        else if (SameKey(key, "easy")) ok = ReadRefs(field.value, key, path, week->easy);
        else if (SameKey(key, "hard")) ok = ReadRefs(field.value, key, path, week->hard);
        else if (SameKey(key, "insts")) ok = ReadRefs(field.value, key, path, week->insts);
        else if (SameKey(key, "voices")) ok = ReadRefs(field.value, key, path, week->voices);
        if (!ok) return nullptr;
    }
    return week;
}

std::shared_ptr<FreePlaySong> LoadFreePlaySong(const std::filesystem::path& file, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseFile(file, path, parser, doc)) return nullptr;
    auto song = std::make_shared<FreePlaySong>();
    for (auto field : AsObject(doc)) {
        std::string key(field.key);
        element v = field.value;
        bool ok = true;
        if (SameKey(key, "songNames") || SameKey(key, "playerLogos")) {
            std::string text;
            if (v.is_string()) text = std::string(std::string_view(v.get_string().value()));
            else if (!v.is_null()) ok = false;
            if (!ok) engine::Log::Write("Record " + path + " cannot be read: " + key + " is not a text");
            else if (SameKey(key, "songNames")) song->songNames = text;
            else song->playerLogos = PictureRef(text);
        } else if (SameKey(key, "price")) ok = ReadInt(v, key, path, song->price);
        else if (SameKey(key, "week")) ok = ReadInt(v, key, path, song->week);
        if (!ok) return nullptr;
    }
    return song;
}

std::shared_ptr<AllFreePlaySongs> LoadAllFreePlaySongs(const std::filesystem::path& file, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseFile(file, path, parser, doc)) return nullptr;
    auto all = std::make_shared<AllFreePlaySongs>();
    for (auto field : AsObject(doc)) {
        std::string key(field.key);
        bool ok = true;
        if (SameKey(key, "listSongData")) ok = ReadRefs(field.value, key, path, all->listSongData);
        else if (SameKey(key, "listInst")) ok = ReadRefs(field.value, key, path, all->listInst);
        else if (SameKey(key, "listVoices")) ok = ReadRefs(field.value, key, path, all->listVoices);
        if (!ok) return nullptr;
    }
    return all;
}

}  // namespace

void RegisterCatalogueLoaders() {
    engine::Resources::RegisterFileLoader<Week>({".json"}, LoadWeek);
    engine::Resources::RegisterFileLoader<FreePlaySong>({".json"}, LoadFreePlaySong);
    engine::Resources::RegisterFileLoader<AllFreePlaySongs>({".json"}, LoadAllFreePlaySongs);
}

}  // namespace data
