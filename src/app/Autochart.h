#pragma once
namespace app {
// `arrowduel autochart AUDIO [--out DIR] [--data DIR]`: makes the three
// charts of an audio file (easy.json, normal.json, hard.json) in DIR, by
// default in the chart cache under the data folder, and prints one JSON
// line: {"tempo":...,"firstBeatMs":...,"notes":{"easy":N,"normal":N,"hard":N},"ms":...}.
// A file that cannot be read or decoded: one line on standard error, exit 2.
int RunAutochart(int argc, char** argv);
}  // namespace app
