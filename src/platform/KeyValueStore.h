#pragma once
// Persistent key-value store of 32-bit integers and texts by text key.
// Absent keys read 0 or "". Every write is durable when the call returns.
//
// A key holds one value of one kind: reading it as the other kind gives the
// absent value (0 or ""), and writing it as the other kind replaces it. Every
// store behaves this way, on disk or in memory.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::int32_t GetInt(const std::string& key) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // One change of several keys that belong together (a balance read and
    // written back, an unlock and its price). `change` runs at once and reads
    // and writes through the store it is given (this store). On disk it runs
    // inside one immediate transaction: no other program writes between its
    // reads and its writes, and its writes are on disk together or not at
    // all. An Update inside an Update is part of the outer one.
    //
    // Returns true when the change was saved. False when it could not be
    // (the file was locked too long, the disk refused): its values are then
    // still read back for this session, like any write that failed, and the
    // store says so once in the log.
    virtual bool Update(const std::function<void(KeyValueStore& keys)>& change) = 0;

    // Adds `delta` to the integer at `key`, within the 32-bit range (a change
    // past the largest or smallest value stops there), and returns the new
    // value: a balance changed by an amount. It is one Update, or part of the
    // Update it runs in. A store that keeps a change it could not save keeps
    // this one as the amount added or taken, so that saved later it adds to
    // whatever another copy of the game saved meanwhile.
    virtual std::int32_t AddInt(const std::string& key, std::int64_t delta) {
        std::int32_t value = 0;
        Update([&](KeyValueStore& keys) {
            value = SaturatedSum(keys.GetInt(key), delta);
            keys.SetInt(key, value);
        });
        return value;
    }

    static std::int32_t SaturatedSum(std::int32_t value, std::int64_t delta) {
        const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
        if (sum > INT32_MAX) return INT32_MAX;
        if (sum < INT32_MIN) return INT32_MIN;
        return static_cast<std::int32_t>(sum);
    }
};

}  // namespace platform
