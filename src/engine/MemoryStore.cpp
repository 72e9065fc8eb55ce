/*
 * Keeps numbers and texts by key in two hash maps and can undo a group of writes together. Both
 * setters go through Write, which removes the key from the other map and, inside an Update, first
 * notes the old value in journal_. Update runs its change on the live maps, so reads inside it see
 * the new values, and a throw makes it write the journal back.
 */
#include "engine/MemoryStore.h"

namespace engine {

std::int32_t MemoryStore::GetInt(const std::string& key) {
    auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}

std::string MemoryStore::GetString(const std::string& key) {
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second;
}

void MemoryStore::SetInt(const std::string& key, std::int32_t value) { Write(key, value); }

void MemoryStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void MemoryStore::Write(const std::string& key, Value value) {
    // Only the first write is noted: a key at 3 set to 5 and then 8 journals 3.
    if (depth_ > 0 && !journal_.count(key)) {
        std::optional<Value> before;
        if (auto it = ints_.find(key); it != ints_.end()) before = it->second;
        else if (auto text = texts_.find(key); text != texts_.end()) before = text->second;
        journal_.emplace(key, std::move(before));
    }
    // One value of one kind per key: writing the other kind replaces it.
    if (auto* number = std::get_if<std::int32_t>(&value)) {
        texts_.erase(key);
        ints_[key] = *number;
    } else {
        ints_.erase(key);
        texts_[key] = std::move(std::get<std::string>(value));
    }
}

bool MemoryStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    // An inner Update joins the outer one, whose journal undoes both.
    if (depth_ > 0) {
        change(*this);
        return true;
    }
    depth_ = 1;
    try {
        change(*this);
    } catch (...) {
        depth_ = 0;
        for (auto& [key, before] : journal_) {
            if (before) Write(key, std::move(*before));
            else {
                // An empty entry means the key had no value before, so it is removed.
                ints_.erase(key);
                texts_.erase(key);
            }
        }
        std::unordered_map<std::string, std::optional<Value>>().swap(journal_);
        throw;
    }
    depth_ = 0;
    std::unordered_map<std::string, std::optional<Value>>().swap(journal_);
    return true;
}

bool MemoryStore::HasInt(const std::string& key) const { return ints_.count(key) > 0; }

void MemoryStore::Clear() {
    ints_.clear();
    texts_.clear();
    std::unordered_map<std::string, std::optional<Value>>().swap(journal_);
}

}  // namespace engine
