/*
 * Carries stored values between C++ and the page's JavaScript store, one small call per field.
 * Reading walks the list the page loaded beforehand and then lets it go; writing puts the values
 * between a begin and a commit, so that they travel as one group. Strings coming from JavaScript
 * are heap blocks that this side must free.
 */
#include "backends/browser/IndexedDbDisk.h"

#include <emscripten.h>

#include <cstdlib>

// The JavaScript half lives in web/page.js (ArrowDuelStore).
EM_JS(int, arrowduel_disk_available, (), { return ArrowDuelStore.available() ? 1 : 0; });
EM_JS(int, arrowduel_disk_count, (), { return ArrowDuelStore.loaded.length; });
EM_JS(int, arrowduel_disk_is_text, (int i), { return ArrowDuelStore.loaded[i].t === "s" ? 1 : 0; });
// `| 0` makes the JavaScript number a 32-bit integer, which is what intValue holds.
EM_JS(int, arrowduel_disk_int, (int i), { return ArrowDuelStore.loaded[i].v | 0; });
EM_JS(char*, arrowduel_disk_key, (int i), { return ArrowDuelStore.newString(ArrowDuelStore.loaded[i].k); });
EM_JS(char*, arrowduel_disk_text, (int i), { return ArrowDuelStore.newString(String(ArrowDuelStore.loaded[i].v)); });
EM_JS(void, arrowduel_disk_forget_loaded, (), { ArrowDuelStore.loaded = []; });
EM_JS(void, arrowduel_disk_begin, (), { ArrowDuelStore.begin(); });
EM_JS(void, arrowduel_disk_put_int, (const char* key, int value), { ArrowDuelStore.put(UTF8ToString(key), "i", value); });
// UTF8ToString copies both strings into JavaScript during the call, so the C++ buffers need not
// outlive it.
EM_JS(void, arrowduel_disk_put_text, (const char* key, const char* value), {
    ArrowDuelStore.put(UTF8ToString(key), "s", UTF8ToString(value));
});
EM_JS(void, arrowduel_disk_commit, (), { ArrowDuelStore.commit(); });

namespace browser {
namespace {

// Takes ownership of `text`: copies it, then frees it. Null gives "", and freeing null does
// nothing.
std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

bool IndexedDbDisk::Available() const { return arrowduel_disk_available() != 0; }

std::vector<StoredValue> IndexedDbDisk::ReadAll() {
    std::vector<StoredValue> values;
    const int count = arrowduel_disk_count();
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        StoredValue v;
        v.key = Take(arrowduel_disk_key(i));
        v.isText = arrowduel_disk_is_text(i) != 0;
        if (v.isText)
            v.textValue = Take(arrowduel_disk_text(i));
        else
            v.intValue = arrowduel_disk_int(i);
        values.push_back(std::move(v));
    }
    // The page's copy is dropped once read, so a second ReadAll finds an empty list.
    arrowduel_disk_forget_loaded();
    return values;
}

void IndexedDbDisk::Write(const std::vector<StoredValue>& values) {
    arrowduel_disk_begin();
    for (const StoredValue& v : values) {
        if (v.isText)
            arrowduel_disk_put_text(v.key.c_str(), v.textValue.c_str());
        else
            arrowduel_disk_put_int(v.key.c_str(), v.intValue);
    }
    arrowduel_disk_commit();
}

}  // namespace browser
