#pragma once
// How `arrowduel` gives a run that wants a window to the window's own
// executable, built beside it.
#include <filesystem>

namespace app {

inline constexpr const char* kWindowExecutable = "arrowduel-window";

// The window's executable in the folder of the running one.
std::filesystem::path WindowExecutable();

// Replaces this process with the window's executable, with the same
// arguments and environment. Returns only when that cannot be done: a
// one-line message on standard error, and the exit status (1).
int HandOverToWindow(int argc, char** argv);

}  // namespace app
