#include "engine/MemoryStore.h"

#include <algorithm>

namespace engine {

std::int32_t MemoryStore::GetInt(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : 0;
}

std::string MemoryStore::GetString(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void MemoryStore::SetInt(const std::string& key, std::int32_t value) { Write(key, value); }

void MemoryStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void MemoryStore::Write(const std::string& key, Value value) {
    if (depth_ > 0) {
        bool journaled = std::any_of(journal_.begin(), journal_.end(), [&](const Before& b) { return b.key == key; });
        if (!journaled) {
            auto it = values_.find(key);
            journal_.push_back(Before{key, it != values_.end(), it != values_.end() ? it->second : Value{}});
        }
    }
    values_[key] = std::move(value);
}

bool MemoryStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    if (depth_ > 0) {
        change(*this);
        return true;
    }
    depth_ = 1;
    try {
        change(*this);
    } catch (...) {
        for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
            if (it->existed) values_[it->key] = std::move(it->value);
            else values_.erase(it->key);
        }
        journal_.clear();
        depth_ = 0;
        throw;
    }
    journal_.clear();
    depth_ = 0;
    return true;
}

bool MemoryStore::HasInt(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::int32_t>(it->second);
}

void MemoryStore::Clear() {
    values_.clear();
    journal_.clear();
}

}  // namespace engine
