#pragma once
// The headless key-value store: the engine's, in memory.
#include "engine/MemoryStore.h"

namespace headless {

// The key-value store in memory (lost with the process).
using MemoryStore = engine::MemoryStore;

}  // namespace headless
