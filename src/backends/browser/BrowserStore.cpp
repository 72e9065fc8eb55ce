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

void BrowserStore::Put(StoredValue value) {
    if (persistent_) disk_.Write({value});
    std::string key = value.key;
    values_[key] = std::move(value);
}

}  // namespace browser
