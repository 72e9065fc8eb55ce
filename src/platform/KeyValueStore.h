#pragma once
// Persistent key-value store of 32-bit integers and texts by text key.
// Absent keys read 0 or "". Every write is durable when the call returns.
#include <cstdint>
#include <string>

namespace platform {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::int32_t GetInt(const std::string& key) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

}  // namespace platform
