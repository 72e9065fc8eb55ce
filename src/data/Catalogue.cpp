// Loading the content records (weeks, free-play songs, the free-play
// catalogue) from their JSON files. Unknown keys are skipped and keys match
// without regard to letter case, as in the charts; a file that cannot be read
// gives no record and one log line naming it.
#include "data/Catalogue.h"

#include "data/StoreKeys.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>


#include "data/JsonFields.h"
#include "engine/Log.h"

namespace data {
namespace {

using simdjson::dom::element;

using json::AsArray;
using json::AsObject;
using json::SameKey;

// The free-play index a record read as "Freeplay/<n>" stands for (n - 1),
// or -1 for a record under any other path.
int FreePlayIndexOf(std::string_view path) {
    // The match is strict, so that one index has one spelling: \"Freeplay/3\" gives 2, while
    // \"Freeplay/03\", \"Freeplay/3x\" and \"Freeplay/AllFreePlaySongs\" give -1. A number too
    // large for an int fails in from_chars and gives -1 too. There is no upper limit here.
    constexpr std::string_view kPrefix = "Freeplay/";
    if (path.substr(0, kPrefix.size()) != kPrefix) return -1;
    const std::string_view digits = path.substr(kPrefix.size());
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '0' || n < 1)
        return -1;
    return n - 1;
}

// The record's text parsed, or nothing (with one log line).
bool ParseText(std::string_view bytes, const std::string& path, simdjson::dom::parser& parser, element& doc) {
    // simdjson reads a little past the end of its input, so the text is copied into a padded
    // buffer. That copy may go when this returns, but doc points into the parser, which is why the
    // callers own the parser and keep it alive while they read fields.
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

// Reads a list of resource paths. A null list counts as empty, and a null item becomes an empty
// reference instead of being dropped, so later items keep their positions. Clearing first means
// that a key given twice leaves only its last list. After a failure the list may be half filled;
// the callers then discard the whole record.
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

// Takes any JSON number with a whole value, so 1500 and 1500.0 both pass and 1.5 does not. On
// failure `out` keeps its old value.
bool ReadInt(element v, const std::string& key, const std::string& path, int& out) {
    double d = 0;
    if (v.is_int64()) d = static_cast<double>(v.get_int64().value());
    else if (v.is_uint64()) d = static_cast<double>(v.get_uint64().value());
    else if (v.is_double()) d = v.get_double().value();
    else {
        engine::Log::Write("Record " + path + " cannot be read: " + key + " is not a whole number");
        return false;
    }
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. Rounding of very large integers in the double does no harm, as they are far
    // outside 32 bits anyway.
    if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Write("Record " + path + " cannot be read: " + key + " is not a whole number of 32 bits");
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

}  // namespace

// A key that is absent leaves its list empty, but one bad value discards the whole week, so a
// caller gets a complete record or null. The lists' lengths are not compared.
std::shared_ptr<Week> ReadWeek(std::string_view text, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseText(text, path, parser, doc)) return nullptr;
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

// Fields may come in any order and the last of a repeated key wins, so the name is checked only
// after the loop. A null name or logo is read as empty text. The fields for a player's own song
// are left empty, so PlayersOwn() is false for these records.
std::shared_ptr<FreePlaySong> ReadFreePlaySong(std::string_view text, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseText(text, path, parser, doc)) return nullptr;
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
    // A song's name is the key of its lock in the store, and its price's key
    // is made from it: a name that is another saved key would overwrite it.
    if (std::string clash = SongNameClash(song->songNames); !clash.empty()) {
        engine::Log::Write("Record " + path + " refused: the song \"" + song->songNames + "\" is left out (" + clash + ")");
        return nullptr;
    }
    // The index comes from the resource path and not from the JSON, so renaming a record file
    // changes the song's index.
    song->index = FreePlayIndexOf(path);
    return song;
}

std::shared_ptr<AllFreePlaySongs> ReadAllFreePlaySongs(std::string_view text, const std::string& path) {
    simdjson::dom::parser parser;
    element doc;
    if (!ParseText(text, path, parser, doc)) return nullptr;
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

namespace {

// A loader of record files: the text of the file, capped, then its reader.
template <class T>
engine::Resources::FileLoader<T> FromFile(std::shared_ptr<T> (*read)(std::string_view, const std::string&)) {
    // Two paths are in play: `file` is where the text is on disk, `path` is the resource path. The
    // reader gets the latter, which its log lines name and from which a song's index is taken.
    return [read](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<T> {
        std::string text, error;
        if (!engine::ReadTextFile(file, engine::kRecordFile, text, error)) {
            engine::Log::Write("Record " + path + " cannot be read: " + file.string() + ": " + error);
            return nullptr;
        }
        return read(text, path);
    };
}

}  // namespace

// All three share the .json extension; the record type asked for decides which reader runs, not
// the file's name or contents.
void RegisterCatalogueLoaders() {
    engine::Resources::RegisterFileLoader<Week>({".json"}, FromFile(ReadWeek));
    engine::Resources::RegisterFileLoader<FreePlaySong>({".json"}, FromFile(ReadFreePlaySong));
    engine::Resources::RegisterFileLoader<AllFreePlaySongs>({".json"}, FromFile(ReadAllFreePlaySongs));
}

}  // namespace data
