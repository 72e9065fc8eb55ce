#pragma once
// The key-value store kept in memory, lost with the process: what tests and a
// host without a store of its own use. It keeps one value of one kind per key,
// exactly like the store on disk, and an Update that fails part-way (a change
// that throws) leaves no trace.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/KeyValueStore.h"

namespace engine {

class MemoryStore : public platform::KeyValueStore {
public:
    std::int32_t GetInt(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override;

    // Whether the key holds a value of this kind.
    bool HasInt(const std::string& key) const;
    void Clear();

private:
    using Value = std::variant<std::int32_t, std::string>;
    void Write(const std::string& key, Value value);

    // A key's value, in the map of its kind (a number needs no room for a text).
    std::unordered_map<std::string, std::int32_t> ints_;
    std::unordered_map<std::string, std::string> texts_;
    // While an Update runs: each key's value before its first write in it
    // (none when it had none). Let go of, room and all, when the Update ends.
    std::unordered_map<std::string, std::optional<Value>> journal_;
    int depth_ = 0;
};

}  // namespace engine
