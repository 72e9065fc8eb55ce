// Writes a content folder with many free-play songs made from the shipped
// ones (see FreePlayFixture.h):
//   freeplayfixture OUT_DIR SONGS [SHIPPED_CONTENT_DIR]
// then: arrowduel --content OUT_DIR ...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FreePlayFixture.h"

#ifndef ARROWDUEL_CONTENT_DIR
#define ARROWDUEL_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: freeplayfixture OUT_DIR SONGS [SHIPPED_CONTENT_DIR]\n");
        return 2;
    }
    char* end = nullptr;
    const long songs = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || songs < 0 || songs > 1000000) {
        std::fprintf(stderr, "freeplayfixture: SONGS must be a whole number from 0 to 1000000, not \"%s\"\n", argv[2]);
        return 2;
    }
    const std::string error =
        tools::WriteFreePlayFixture(argc == 4 ? argv[3] : ARROWDUEL_CONTENT_DIR, argv[1], static_cast<int>(songs));
    if (!error.empty()) {
        std::fprintf(stderr, "freeplayfixture: %s\n", error.c_str());
        return 1;
    }
    std::printf("freeplayfixture: %ld songs in %s/Freeplay\n", songs, argv[1]);
    return 0;
}
