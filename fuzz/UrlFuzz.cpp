// The checks on addresses from outside (settings, the more-games list): the
// opener's rule of what may be handed to the system, and the resolving of a
// list's references against its address. The input is "BASE\nREFERENCE".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/services/CheckedUrlOpener.h"
#include "backends/web/Addresses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    const std::string base = text.substr(0, newline);
    const std::string reference = newline == std::string::npos ? "" : text.substr(newline + 1);
    static const std::vector<std::filesystem::path> shipped = {"/opt/arrowduel/content"};
    std::string reason;
    if (!services::MayOpen(base, shipped, &reason) && reason.empty()) __builtin_trap();
    const std::string resolved = web::ResolveAddress(base, reference);
    reason.clear();
    if (!resolved.empty() && !services::MayOpen(resolved, shipped, &reason) && reason.empty()) __builtin_trap();
    return 0;
}
