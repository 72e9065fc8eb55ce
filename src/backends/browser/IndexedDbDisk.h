#pragma once
// The page's IndexedDB as the progress store's disk (browser build only).
// The page opens the database and reads every value before the game starts
// (web/page.js); writes go out as one transaction each, with strict
// durability, so each is on the browser's disk when the page reports it
// saved.
#include "backends/browser/BrowserStore.h"

namespace browser {

class IndexedDbDisk : public ProgressDisk {
public:
    bool Available() const override;
    std::vector<StoredValue> ReadAll() override;
    void Write(const std::vector<StoredValue>& values) override;
};

}  // namespace browser
