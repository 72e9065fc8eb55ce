#pragma once
namespace app {
// `arrowduel script FILE ...`: a whole play-through, headless, from the
// app's first scene, driven by the commands of FILE; see kScriptUsage in
// Script.cpp or `arrowduel script --help`.
int RunScript(int argc, char** argv);
}  // namespace app
