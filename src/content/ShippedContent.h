#pragma once
#include <filesystem>

namespace content {
// Registers the shipped content with the resource store: pictures, stage
// pieces, characters and generated song audio, and the shipped folder(s).
void RegisterShippedContent();
// The folder of the shipped content files (charts, records).
std::filesystem::path ShippedContentFolder();
}  // namespace content
