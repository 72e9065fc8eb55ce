/*
 * Parses the wrapped text with simdjson into maps of owned strings, from which GetArray fills its
 * records through Text.
 */
#include "moregames/JsonHelper.h"

#include <simdjson.h>

namespace game {

std::string JsonMembers::Text(std::string_view name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : it->second;
}

std::optional<std::vector<JsonMembers>> JsonHelper::ReadData(const std::string& wrapped) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(wrapped).get(root)) return std::nullopt;
    simdjson::dom::object top;
    if (root.get_object().get(top)) return std::nullopt;
    simdjson::dom::array data;
    // A missing "data" passes its error through get_array, so this test catches that too.
    if (top["data"].get_array().get(data)) return std::nullopt;
    std::vector<JsonMembers> out;
    for (simdjson::dom::element item : data) {
        simdjson::dom::object object;
        // One element that is no object discards the whole list.
        if (item.get_object().get(object)) return std::nullopt;
        JsonMembers members;
        for (auto field : object) {
            std::string_view text;
            // Copied because the views die with the parser; non-texts never reach Set, so
            // {"Name":1,"Name":"A"} gives "A".
            if (!field.value.get_string().get(text)) members.Set(std::string(field.key), std::string(text));
        }
        out.push_back(std::move(members));
    }
    return out;
}

}  // namespace game
