// The `script` reader on any text: every script is read whole before its
// first frame, and a bad line is refused with its number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string error = app::CheckScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!error.empty() && error.rfind("line ", 0) != 0) __builtin_trap();  // a refusal names its line
    return 0;
}
