// Built only into the sanitizer tree: a float converted to an integer it
// does not fit, as a setting of 1e308 seconds once was. The sanitizers must
// stop it (their "undefined" checks without this one let it pass quietly).
#include <cstdio>

int main(int argc, char**) {
    volatile double seconds = argc > 0 ? 1e308 : 0;
    const int frames = static_cast<int>(seconds * 60);
    std::printf("converted to %d unchecked\n", frames);
    return 0;
}
