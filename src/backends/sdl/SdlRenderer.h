#pragma once
// Draws the engine's DrawList with an SDL_Renderer: triangles through
// SDL_RenderGeometry, text through SDL2_ttf with DejaVu Sans, pictures
// through SDL2_image. Works on a window's renderer and on a software
// renderer drawing into a surface (screenshots, golden-image tests).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/LogSink.h"
#include "platform/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace sdl {

// A texture of one SdlRenderer. It may outlive its renderer (a resource still
// holds it): it then reads as empty and frees nothing, since SDL freed it
// with the renderer.
class SdlTexture : public platform::Texture {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, std::shared_ptr<bool> rendererAlive)
        : texture_(texture), width_(width), height_(height), rendererAlive_(std::move(rendererAlive)) {}
    ~SdlTexture() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    SDL_Texture* Handle() const { return *rendererAlive_ ? texture_ : nullptr; }

private:
    SDL_Texture* texture_;
    int width_, height_;
    std::shared_ptr<bool> rendererAlive_;
};

// The font files of the game's text: regular and bold.
struct FontFiles {
    std::string regular, bold;
};
// DejaVu Sans and DejaVu Sans Bold through fontconfig, with Debian's paths
// as a fallback. Empty names when neither finds them.
FontFiles FindFontFiles();

class SdlRenderer : public platform::Renderer {
public:
    // Does not own `renderer`. `log` may be null (stderr).
    SdlRenderer(SDL_Renderer* renderer, platform::LogSink* log = nullptr, FontFiles fonts = FindFontFiles());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::shared_ptr<platform::Texture> LoadTexture(const std::string& filePath) override;
    std::shared_ptr<platform::Texture> CreateTexture(int width, int height, const unsigned char* rgba) override;
    // Draw() then show the frame.
    void Present(const platform::DrawList& list) override;

    // Draws the list into the renderer's back buffer without showing it, with
    // the renderer's logical size set to the list's size (letterboxed).
    void Draw(const platform::DrawList& list);
    // The whole output as RGBA8 rows from the top, read after Draw() and
    // before the frame is shown. Caller frees it with SDL_FreeSurface.
    SDL_Surface* ReadPixels() const;

    SDL_Renderer* Handle() const { return renderer_; }

    // How a text item is laid out when drawn: the font size it is drawn at,
    // the size of what is drawn, and whether it had to be cut ("...").
    struct TextLayout {
        int pixelSize = 0;
        int width = 0, height = 0;
        bool cut = false;
    };
    TextLayout LayOut(const platform::DrawText& text);

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };
    using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, size, bold, wrap width, align

    void DrawGeometry(const platform::DrawGeometry& geometry);
    void DrawTextItem(const platform::DrawText& text);
    TTF_Font* Font(int pixelSize, bool bold);
    CachedText* TextTexture(const platform::DrawText& text, int pixelSize);
    // The text as it fits its box: as given when it fits on one line or
    // wraps over the lines the box holds; else on one line at a smaller
    // size, down to a floor; else at the floor, cut with "...".
    platform::DrawText FitText(const platform::DrawText& text, int& pixelSize);
    void DropUnusedText();
    void Report(const std::string& line);

    SDL_Renderer* renderer_;
    platform::LogSink* log_;
    FontFiles fonts_;
    bool ttfStarted_ = false;
    bool fontFailureReported_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fontCache_;
    std::map<TextKey, CachedText> textCache_;
    std::uint64_t frame_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdl
