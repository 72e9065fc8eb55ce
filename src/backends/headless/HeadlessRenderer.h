#pragma once
// The headless renderer: textures that know their size, frames kept for
// tests to read.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LogSink.h"
#include "platform/Renderer.h"

namespace headless {

// Textures that only know their size; Present keeps the last list.
class HeadlessRenderer : public platform::Renderer {
public:
    class SizedTexture : public platform::Texture {
    public:
        SizedTexture(int w, int h) : w_(w), h_(h) {}
        int Width() const override { return w_; }
        int Height() const override { return h_; }

    private:
        int w_, h_;
    };

    void SetLog(platform::LogSink* log) { log_ = log; }
    // PNG and JPEG: the size from the checked header; other pictures that
    // exist: 1 x 1. Null (one log line) when the file is missing or refused.
    std::shared_ptr<platform::Texture> LoadTexture(const std::string& filePath) override;
    std::shared_ptr<platform::Texture> CreateTexture(int width, int height, const unsigned char* rgba) override;
    void Present(const platform::DrawList& list) override;

    const platform::DrawList& LastFrame() const { return last_; }
    long PresentCount() const { return presents_; }
    // The texts of the last frame, in drawing order.
    std::vector<std::string> Texts() const;
    bool ShowsText(std::string_view text) const;

private:
    platform::DrawList last_;
    long presents_ = 0;
    platform::LogSink* log_ = nullptr;
};

}  // namespace headless
