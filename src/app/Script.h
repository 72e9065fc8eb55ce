#pragma once
#include <string>
#include <string_view>

namespace app {
// `arrowduel script FILE ...`: a whole play-through, headless, from the
// app's first scene, driven by the commands of FILE; see kScriptUsage in
// Script.cpp or `arrowduel script --help`.
int RunScript(int argc, char** argv);
// Reads a script's text as the runner does before its first frame (with the
// scripted advert service): "" when every line is a command, else the first
// fault and its line.
std::string CheckScript(std::string_view text);
}  // namespace app
