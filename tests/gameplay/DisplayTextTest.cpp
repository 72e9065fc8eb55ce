// Names as the interface shows them.
#include "gameplay/DisplayText.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, UpperCasesEveryScriptAndKeepsWhatItCannot) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Sunny Loop", "SUNNY LOOP"},
        {"Café Noël", "CAFÉ NOËL"},
        {"ñandú øre æble", "ÑANDÚ ØRE ÆBLE"},
        {"ωδή", "ΩΔΉ"},
        {"жёлтый", "ЖЁЛТЫЙ"},
        {"Straße", "STRAßE"},          // no one-letter capital: kept
        {"ok \xff\xfe bytes", "OK \xff\xfe BYTES"},  // not UTF-8: kept as it is
        {"half \xc3", "HALF \xc3"},
        {"", ""},
        {"123 ♪ go", "123 ♪ GO"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::display::Upper(c.in), c.out) << c.in;
}

}  // namespace
