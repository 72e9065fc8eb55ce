#pragma once
// The persistent key-value store of progress, as the game sees it. Absent keys
// read 0 or "". Every write is durable when the call returns. A key holds one
// value of one kind (see platform::KeyValueStore).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/KeyValueStore.h"

namespace engine {

class Store {
public:
    static std::int32_t GetInt(const std::string& key);
    static void SetInt(const std::string& key, std::int32_t value);
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    // Several keys read and written as one change (platform::KeyValueStore::Update).
    static bool Update(const std::function<void(platform::KeyValueStore& keys)>& change);
};

}  // namespace engine
