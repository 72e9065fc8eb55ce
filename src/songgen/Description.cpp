// Reading a song description (content/songs/<id>.json).
#include <simdjson.h>

#include "platform/AudioDevice.h"
#include "songgen/Song.h"
#include "songgen/Style.h"

namespace songgen {

// Both field readers below report a fault through fail and return false; an absent optional field
// is no fault and leaves the default from SongDescription, so a file without "key" stays in C.
std::optional<SongDescription> ParseDescription(std::string_view json, std::string* error) {
    // Returns an empty optional so that the checks can return it directly; error may be null, and
    // then the reason is dropped.
    auto fail = [&](const std::string& why) -> std::optional<SongDescription> {
        if (error) *error = why;
        return std::nullopt;
    };
    simdjson::dom::parser parser;
    // simdjson reads a little past the end of its input, so the text is copied into a buffer with
    // padding.
    simdjson::padded_string text(json);
    simdjson::dom::element root;
    if (auto e = parser.parse(text).get(root); e) return fail(std::string("not JSON: ") + simdjson::error_message(e));
    simdjson::dom::object obj;
    if (root.get(obj)) return fail("the description is not a JSON object");

    SongDescription d;
    auto text_of = [&](const char* key, std::string& out, bool required) -> bool {
        std::string_view v;
        auto field = obj[key];
        if (field.error()) return !required || (fail(std::string("missing \"") + key + "\""), false);
        if (field.get(v)) return fail(std::string("\"") + key + "\" is not text"), false;
        // v points into the parser's memory, which ends with this function, so the text is copied.
        out = std::string(v);
        return true;
    };
    auto int_of = [&](const char* key, auto& out, bool required) -> bool {
        auto field = obj[key];
        if (field.error()) return !required || (fail(std::string("missing \"") + key + "\""), false);
        int64_t v;
        if (field.get(v)) return fail(std::string("\"") + key + "\" is not a whole number"), false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(v);
        return true;
    };
    // The chain stops at the first bad field, so error names that one.
    if (!text_of("id", d.id, true) || !text_of("name", d.name, true) || !int_of("week", d.week, true) ||
        !int_of("tempo", d.tempo, true) || !text_of("key", d.key, false) || !text_of("scale", d.scale, false) ||
        !int_of("bars", d.bars, true) || !text_of("style", d.style, false) || !int_of("seed", d.seed, false))
        return std::nullopt;
    if (d.id.empty() || d.id.find_first_of("/\\.") != std::string::npos) return fail("\"id\" must be a plain folder name");
    // This also keeps tempo from being zero in the division below.
    if (d.tempo < 40 || d.tempo > 260) return fail("\"tempo\" must be between 40 and 260");
    if (d.bars < 8 || d.bars > 400) return fail("\"bars\" must be between 8 and 400");
    if (d.week < 0 || d.week > 5) return fail("\"week\" must be between 0 and 5");
    // FindStyle quietly falls back to another style for an unknown name, so a misspelt one has to
    // be caught here.
    if (!HasStyle(d.style)) return fail("unknown \"style\": " + d.style);
    // The tracks are made to the song's length, which may not pass what a
    // track may last (a slow song of many bars would).
    const double seconds = d.bars * 4 * 60.0 / d.tempo + 1.0;
    // 400 bars at 40 beats a minute make 400 * 4 * 60 / 40 + 1 = 2401 seconds, given as 40 minutes
    // since the cast drops the fraction.
    if (seconds > platform::kMaxTrackSeconds)
        return fail(std::to_string(d.bars) + " bars at " + std::to_string(d.tempo) + " beats a minute last " +
                    std::to_string(static_cast<int>(seconds / 60)) + " minutes, more than a track may (" +
                    std::to_string(static_cast<int>(platform::kMaxTrackSeconds / 60)) + " minutes)");
    return d;
}

}  // namespace songgen
