#pragma once
// The progress store of the browser build: every value is answered from
// memory and handed at once to the page's own disk (IndexedDB), which writes
// it a moment later. The values come back from that disk when the page loads
// again, before the game starts.
//
// A key holds one value of one kind, as in the desktop store: reading it as
// the other kind gives the absent value (0 or ""), and writing it as the
// other kind replaces it. When the page has no disk (IndexedDB refused, as
// some private windows do) progress is kept for this visit only, said in one
// log line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"

namespace browser {

struct StoredValue {
    std::string key;
    bool isText = false;
    std::int32_t intValue = 0;
    std::string textValue;
};

// Where the values outlast the page.
class ProgressDisk {
public:
    virtual ~ProgressDisk() = default;
    virtual bool Available() const = 0;
    // Every value stored so far (read once, when the store opens).
    virtual std::vector<StoredValue> ReadAll() = 0;
    // Writes these values together (all or none), soon.
    virtual void Write(const std::vector<StoredValue>& values) = 0;
};

class BrowserStore : public platform::KeyValueStore {
public:
    // `log` may be null (no log line).
    BrowserStore(ProgressDisk& disk, platform::LogSink* log);

    std::int32_t GetInt(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    // The change's writes go to the disk as one transaction when it ends. A
    // change that throws leaves the values as they were. True when the
    // change goes to a disk; false when progress lasts for this visit only.
    bool Update(const std::function<void(KeyValueStore& keys)>& change) override;

    bool Persistent() const { return persistent_; }

private:
    void Put(StoredValue value);

    // A value as kept in memory: its key is the map's (held once).
    struct Kept {
        bool isText = false;
        std::int32_t intValue = 0;
        std::string textValue;
    };

    ProgressDisk& disk_;
    bool persistent_;
    std::unordered_map<std::string, Kept> values_;
    // Inside an Update: its writes so far, and for each key written its value
    // before the Update and where its write stands in updateWrites_. Both
    // are let go of, room and all, when the Update ends.
    struct Before {
        std::optional<Kept> value;
        std::size_t write = 0;
    };
    int updateDepth_ = 0;
    std::vector<StoredValue> updateWrites_;
    std::unordered_map<std::string, Before> updateBefore_;
    void EndUpdate();
};

}  // namespace browser
