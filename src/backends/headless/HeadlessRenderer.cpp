/*
 * Replaces drawing with records: textures hold only a size, and Present copies the draw list so
 * that the text queries can search the latest frame.
 */
#include "backends/headless/HeadlessRenderer.h"

#include <optional>
#include <variant>

#include "backends/media/MediaProbe.h"

namespace headless {

std::shared_ptr<platform::Texture> HeadlessRenderer::LoadTexture(const std::string& filePath) {
    std::string bytes, error;
    std::optional<media::PictureInfo> picture;
    // A failed read leaves picture empty, just as a failed probe does, so one branch below reports
    // both.
    if (media::ReadPictureFile(filePath, bytes, error))
        picture = media::ProbeContentPicture(bytes.data(), bytes.size(), error);
    if (!picture) {
        if (log_) log_->Write("Picture: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    return std::make_shared<SizedTexture>(picture->width, picture->height);
}

// The pixel pointer is ignored.
std::shared_ptr<platform::Texture> HeadlessRenderer::CreateTexture(int width, int height, const unsigned char*) {
    return std::make_shared<SizedTexture>(width, height);
}

void HeadlessRenderer::Present(const platform::DrawList& list) {
    last_ = list;
    ++presents_;
}

std::vector<std::string> HeadlessRenderer::Texts() const {
    std::vector<std::string> out;
    for (auto& item : last_.items)
        if (auto* t = std::get_if<platform::DrawText>(&item)) out.push_back(t->text);
    return out;
}

// The text must lie within a single draw item; words split over two items are not found. An empty
// text matches as soon as the frame has any text item.
bool HeadlessRenderer::ShowsText(std::string_view text) const {
    for (auto& t : Texts())
        if (t.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace headless
