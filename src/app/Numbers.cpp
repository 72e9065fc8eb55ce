#include "app/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace app {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is [-]DIGITS, or with a fraction [-]DIGITS.DIGITS.
bool Shaped(std::string_view text, Sign sign, bool fraction) {
    std::size_t at = 0;
    if (sign == Sign::MayBeNegative && at < text.size() && text[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < text.size() && Digit(text[at])) ++at;
    if (at == digits) return false;
    if (fraction && at < text.size() && text[at] == '.') {
        const std::size_t fractionDigits = ++at;
        while (at < text.size() && Digit(text[at])) ++at;
        if (at == fractionDigits) return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<std::int64_t> ReadWhole(std::string_view text, Sign sign) {
    if (!Shaped(text, sign, false)) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // beyond 64 bits
    return value;
}

std::optional<std::int32_t> ReadWhole32(std::string_view text, Sign sign) {
    const auto value = ReadWhole(text, sign);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<double> ReadDecimal(std::string_view text, Sign sign) {
    if (!Shaped(text, sign, true)) return std::nullopt;
    // The shape is checked: what is left is read the same in every locale
    // (not every standard library reads decimals with from_chars).
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace app
