/*
 * Finds the window's executable beside the running one, checks that it can be executed and
 * replaces this process with it, so code after a successful execv does not run.
 */
#include "app/HandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace app {

std::filesystem::path WindowExecutable() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return kWindowExecutable;  // no /proc: the message names the file it wanted
    return self.parent_path() / kWindowExecutable;
}

int HandOverToWindow(int argc, char** argv) {
    const std::string window = WindowExecutable().string();
    if (::access(window.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "arrowduel: the window needs %s, which is not there (%s): build it (bash scripts/play.sh) "
                     "or run without a window (--headless)\n",
                     window.c_str(), std::strerror(errno));
        return 1;
    }
    // The new path takes the place of argv[0], and execv needs the closing null.
    std::vector<char*> args{const_cast<char*>(window.c_str())};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // Output still in stdio buffers would be lost when the process image is replaced.
    std::fflush(nullptr);
    ::execv(window.c_str(), args.data());
    std::fprintf(stderr, "arrowduel: %s cannot be started (%s)\n", window.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace app
