#pragma once
// A headless host for the fuzz targets, so that the readers' log lines go to
// a memory log (emptied after every input) rather than to standard error.
#include "backends/headless/HeadlessRunner.h"

namespace fuzz {

inline headless::HeadlessRunner& Host() {
    static headless::HeadlessRunner run;
    return run;
}

}  // namespace fuzz
