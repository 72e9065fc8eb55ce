#include "app/Simulate.h"

#include <cstdio>

namespace app {
int RunSimulate(int, char**) {
    std::fprintf(stderr, "simulate: not available in this build\n");
    return 2;
}
int RunHeadlessDemo() {
    std::printf("Headless demo: not available in this build\n");
    return 0;
}
}  // namespace app
