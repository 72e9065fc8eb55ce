#pragma once
// Small helpers shared by the readers of the game's JSON files (charts and
// content records): key matching without regard to letter case, and safe
// views of objects and arrays.
#include <simdjson.h>

#include <string_view>

namespace data::json {

// A range-for straight over `x.get_object().value()` would read a dead
// temporary: the object and array views are taken by value first. A value of
// another kind gives an empty view.
inline simdjson::dom::object AsObject(simdjson::dom::element v) {
    simdjson::dom::object o;
    if (v.get_object().get(o)) return {};
    return o;
}
inline simdjson::dom::array AsArray(simdjson::dom::element v) {
    simdjson::dom::array a;
    if (v.get_array().get(a)) return {};
    return a;
}

// Keys match their field names whatever the letter case (ASCII).
inline bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // written as named: one compare of the whole key
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace data::json
