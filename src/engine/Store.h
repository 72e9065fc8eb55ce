#pragma once
// The persistent key-value store of progress, as the game sees it. Absent keys
// read 0 or "". Every write is durable when the call returns.
#include <cstdint>
#include <string>

namespace engine {

class Store {
public:
    static std::int32_t GetInt(const std::string& key);
    static void SetInt(const std::string& key, std::int32_t value);
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
};

}  // namespace engine
