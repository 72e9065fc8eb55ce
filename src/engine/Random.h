#pragma once
// Random numbers from the host's seedable source.
#include <cstdint>

namespace engine {

class Random {
public:
    static int Range(int lo, int hi);        // whole number in [lo, hi); lo when hi <= lo
    static float Range(float lo, float hi);  // real number in [lo, hi]
    static void InitState(std::uint32_t seed);
};

}  // namespace engine
