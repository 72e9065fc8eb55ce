#pragma once
// Turns the JSON text of an array into records: the array is wrapped as the
// member "data" of an object, read, and its objects fill one record each
// through the record's FromJson. Members are matched by their exact names;
// an absent member (or one that is not a text) leaves its field empty, and
// extra members are ignored. A text that is not an array of objects gives
// no records.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The text members of one JSON object, by exact name (the first of a
// repeated name counts).
class JsonMembers {
public:
    std::string Text(std::string_view name) const;
    void Set(std::string name, std::string value) { texts_.emplace(std::move(name), std::move(value)); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> data;
    };

    template <class T>
    static std::vector<T> GetArray(const std::string& json) {
        Wrapper<T> wrapper;
        if (auto objects = ReadData("{\"data\":" + json + "}"))
            for (const JsonMembers& members : *objects) {
                T item{};
                FromJson(members, item);
                wrapper.data.push_back(std::move(item));
            }
        return wrapper.data;
    }

    // The objects of the member "data" of a wrapped text; nothing when the
    // text is no JSON, or "data" is not an array of objects.
    static std::optional<std::vector<JsonMembers>> ReadData(const std::string& wrapped);
};

}  // namespace game
