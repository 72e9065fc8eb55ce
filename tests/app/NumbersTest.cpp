// Numbers on the command lines and in script lines: decimal as written, and
// nothing else taken for a number.
#include "app/Numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Simulate.h"

namespace {

using app::Sign;

// Puts the number readers through a table of spellings, then checks that the simulate command
// refuses bad numbers in its flags. A reader takes the text whole or answers nullopt: a space, an
// exponent, a hex prefix or a trailing letter spoils it, and a minus counts only with
// Sign::MayBeNegative. The second test calls RunSimulate in this process with its streams captured
// and looks at the exit code and the message.
TEST(Numbers, WholeAndDecimalAreReadAsWrittenAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> decimal;          // as a decimal, no sign
        // Narrower than the decimal column in range as well as form: twenty nines read as a
        // decimal, but overflow a whole number and give nullopt.
        std::optional<long long> whole;         // as a whole number, no sign
        std::optional<long long> signedWhole;   // as a whole number that may be negative
    };
    const Case cases[] = {
        {"60", 60, 60, 60},
        {"0", 0, 0, 0},
        {"007", 7, 7, 7},
        {"30.5", 30.5, std::nullopt, std::nullopt},
        {"0.25", 0.25, std::nullopt, std::nullopt},
        {"-5", std::nullopt, std::nullopt, -5},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt, std::nullopt},
        {" 60", std::nullopt, std::nullopt, std::nullopt},
        {"60 ", std::nullopt, std::nullopt, std::nullopt},
        {"6 0", std::nullopt, std::nullopt, std::nullopt},
        {"0x3c", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt, std::nullopt},
        {"1E3", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt, std::nullopt},
        {"30fps", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", 99999999999999999999.0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ReadDecimal(c.text), c.decimal) << '"' << c.text << '"';
        const auto whole = app::ReadWhole(c.text);
        // The value is widened to long long to match the table's type, with nullopt passed on as
        // it is.
        EXPECT_EQ(whole ? std::optional<long long>(*whole) : std::nullopt, c.whole) << '"' << c.text << '"';
        const auto signedWhole = app::ReadWhole(c.text, Sign::MayBeNegative);
        EXPECT_EQ(signedWhole ? std::optional<long long>(*signedWhole) : std::nullopt, c.signedWhole)
            << '"' << c.text << '"';
    }
    EXPECT_EQ(app::ReadDecimal("-2.5", Sign::MayBeNegative), -2.5);
    EXPECT_EQ(app::ReadWhole32("2147483647"), 2147483647);
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ(app::ReadWhole32("-2147483648", Sign::MayBeNegative), -2147483647 - 1);
    // One past the largest 32-bit value is refused, not wrapped to a negative number.
    EXPECT_EQ(app::ReadWhole32("2147483648"), std::nullopt);
    EXPECT_EQ(app::ReadWhole32("99999999999"), std::nullopt);
}

// simulate refuses what is not a decimal number with one line and exit 2.
TEST(Numbers, SimulateRefusesNumbersThatAreNotDecimal) {
    // Pairs of a flag and its bad value. For --press the bad part is in turn the time after the @,
    // the number after the colon and the one in front, so each part is read strictly.
    const std::vector<std::vector<std::string>> cases = {
        {"--fps", "0x3c"},         {"--fps", " 60"},        {"--fps", "1e2"},       {"--week", "+1"},
        {"--seed", "0x1"},         {"--diff", " 1"},        {"--press", "0@0x10"}, {"--press", "0@100:1e2"},
        {"--audio-seconds", "1e1"}, {"--press", " 1@100"},
    };
    for (const auto& flags : cases) {
        // The chart does not exist, yet the message must name the flag.
        std::vector<std::string> args = {"simulate", "--chart", "/nonexistent/chart.json"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = app::RunSimulate(static_cast<int>(args.size()), argv.data());
        // The text is dropped, but the capture has to be ended: googletest allows one per stream
        // at a time, and the next round starts another.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << flags[0] << " " << flags[1];
        EXPECT_NE(err.find(flags[0]), std::string::npos) << err;
        // The first newline being the last character means exactly one line. An empty text would
        // also satisfy this, but fails the check above.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

}  // namespace
