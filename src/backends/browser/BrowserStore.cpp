#include "backends/browser/BrowserStore.h"

namespace browser {

BrowserStore::BrowserStore(ProgressDisk& disk, platform::LogSink* log) : disk_(disk), persistent_(disk.Available()) {
    if (!persistent_) {
        if (log) log->Write("Progress store: this browser keeps no site data here; progress lasts for this visit only");
        return;
    }
    for (StoredValue& value : disk_.ReadAll()) {
        std::string key = value.key;
        values_[key] = std::move(value);
    }
}

std::int32_t BrowserStore::GetInt(const std::string& key) {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isText ? it->second.intValue : 0;
}

std::string BrowserStore::GetString(const std::string& key) {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isText ? it->second.textValue : std::string();
}

void BrowserStore::SetInt(const std::string& key, std::int32_t value) {
    StoredValue v;
    v.key = key;
    v.intValue = value;
    Put(std::move(v));
}

void BrowserStore::SetString(const std::string& key, const std::string& value) {
    StoredValue v;
    v.key = key;
    v.isText = true;
    v.textValue = value;
    Put(std::move(v));
}

bool BrowserStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    if (updateDepth_ > 0) {
        change(*this);
        return persistent_;
    }
    updateDepth_ = 1;
    try {
        change(*this);
    } catch (...) {
        for (auto& [key, before] : updateBefore_) {
            if (before)
                values_[key] = std::move(*before);
            else
                values_.erase(key);
        }
        updateBefore_.clear();
        updateWrites_.clear();
        updateDepth_ = 0;
        throw;
    }
    updateDepth_ = 0;
    std::vector<StoredValue> writes = std::move(updateWrites_);
    updateWrites_.clear();
    updateBefore_.clear();
    if (persistent_ && !writes.empty()) disk_.Write(writes);
    return persistent_;
}

void BrowserStore::Put(StoredValue value) {
    const std::string key = value.key;
    if (updateDepth_ > 0) {
        if (!updateBefore_.count(key)) {
            auto it = values_.find(key);
            updateBefore_[key] = it != values_.end() ? std::optional<StoredValue>(it->second) : std::nullopt;
        }
        // A key written twice in one change goes to the disk once, last value.
        for (auto it = updateWrites_.begin(); it != updateWrites_.end(); ++it) {
            if (it->key == key) {
                updateWrites_.erase(it);
                break;
            }
        }
        updateWrites_.push_back(value);
    } else if (persistent_) {
        disk_.Write({value});
    }
    values_[key] = std::move(value);
}

}  // namespace browser
