#pragma once
// Numbers on the command line and in script lines, as a person writes them:
// decimal digits, a leading '-' only where a negative value means something,
// and for a decimal an optional fraction ("2", "0.25", "-3.5"). Nothing else
// is a number: no sign '+', no blank before or after, no hex ("0x3c"), no
// exponent ("1e3"), no "inf" or "nan", no text after the digits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

enum class Sign { NonNegative, MayBeNegative };

// A whole number in [most negative, most]; nothing when the text is not one
// or does not fit.
std::optional<std::int64_t> ReadWhole(std::string_view text, Sign sign = Sign::NonNegative);
// A whole number that fits 32 bits (signed).
std::optional<std::int32_t> ReadWhole32(std::string_view text, Sign sign = Sign::NonNegative);
// A decimal number, finite.
std::optional<double> ReadDecimal(std::string_view text, Sign sign = Sign::NonNegative);

}  // namespace app
