/*
 * Keeps all values in memory, filled once from the disk, and answers reads from there. Writes go
 * through Put, which passes a single write to the disk at once or, inside Update, collects it so
 * that the whole change goes out in one call. If the change throws, memory returns to its earlier
 * state and nothing collected is written.
 */
#include "backends/browser/BrowserStore.h"

namespace browser {

BrowserStore::BrowserStore(ProgressDisk& disk, platform::LogSink* log) : disk_(disk), persistent_(disk.Available()) {
    if (!persistent_) {
        if (log) log->Write("Progress store: this browser keeps no site data here; progress lasts for this visit only");
        return;
    }
    for (StoredValue& value : disk_.ReadAll())
        values_[value.key] = Kept{value.isText, value.intValue, std::move(value.textValue)};
}

std::int32_t BrowserStore::GetInt(const std::string& key) {
    auto it = values_.find(key);
    // A key that holds text reads as 0, just like an absent one.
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

void BrowserStore::EndUpdate() {
    updateDepth_ = 0;
    // Swapping with an empty container also lets go of its memory, which clear() need not do.
    std::vector<StoredValue>().swap(updateWrites_);
    std::unordered_map<std::string, Before>().swap(updateBefore_);
}

bool BrowserStore::Update(const std::function<void(KeyValueStore& keys)>& change) {
    // A nested Update joins the outer one: its writes go out, or are undone, with the outer
    // change.
    if (updateDepth_ > 0) {
        change(*this);
        return persistent_;
    }
    updateDepth_ = 1;
    try {
        change(*this);
    } catch (...) {
        for (auto& [key, before] : updateBefore_) {
            // No earlier value means the change created the key, so undoing it removes the key.
            if (before.value)
                values_[key] = std::move(*before.value);
            else
                values_.erase(key);
        }
        EndUpdate();
        throw;
    }
    // Taken out before EndUpdate empties the list; the store has left the change by the time the
    // disk is called.
    std::vector<StoredValue> writes = std::move(updateWrites_);
    EndUpdate();
    if (persistent_ && !writes.empty()) disk_.Write(writes);
    return persistent_;
}

void BrowserStore::Put(StoredValue value) {
    Kept kept{value.isText, value.intValue, value.textValue};
    if (updateDepth_ > 0) {
        auto [at, first] = updateBefore_.try_emplace(value.key);
        if (first) {
            auto it = values_.find(value.key);
            // values_ is assigned only at the end of Put, so it still holds the value from before
            // the change.
            if (it != values_.end()) at->second.value = it->second;
            at->second.write = updateWrites_.size();
            updateWrites_.push_back(value);
        } else {
            // A key written twice in one change goes to the disk once, last value.
            updateWrites_[at->second.write] = value;
        }
    } else if (persistent_) {
        disk_.Write({value});
    }
    values_[value.key] = std::move(kept);
}

}  // namespace browser
