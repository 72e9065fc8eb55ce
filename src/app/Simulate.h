#pragma once
#include "app/Flags.h"
#include "platform/KeyValueStore.h"

namespace app {
// `arrowduel simulate ...`: plays a chart in the real game scene, headless,
// and writes one JSON object per line to standard output.
int RunSimulate(int argc, char** argv);
// The headless autoplay demo of a song, for a machine without a display:
// prints its progress and result in plain lines. It plays on the player's
// store and content folder (--data, --content) as the window would; the
// flags it has no use for are named in one line.
int RunHeadlessDemo(const Options& options, platform::KeyValueStore& store);
}  // namespace app
