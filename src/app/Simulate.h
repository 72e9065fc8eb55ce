#pragma once
namespace app {
// `arrowduel simulate ...`: plays a chart in the real game scene, headless,
// and writes one JSON object per line to standard output.
int RunSimulate(int argc, char** argv);
// The headless autoplay demo of a song, for a machine without a display:
// prints its progress and result in plain lines.
int RunHeadlessDemo();
}  // namespace app
