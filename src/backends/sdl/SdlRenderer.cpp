#include "backends/sdl/SdlRenderer.h"

#include "backends/media/MediaProbe.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef ARROWDUEL_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace sdl {
namespace {

static_assert(sizeof(engine::Color) == 4, "colours are passed to SDL as they are");

std::string MatchFont(const char* family, bool bold) {
    std::string file;
#ifdef ARROWDUEL_HAS_FONTCONFIG
    if (!FcInit()) return file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        FcChar8* matchedFamily = nullptr;
        // Only take the match if it is the family asked for: fontconfig
        // always answers with something.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(matchedFamily)) == family &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
#else
    (void)family;
    (void)bold;
#endif
    return file;
}

}  // namespace

FontFiles FindFontFiles() {
    FontFiles files{MatchFont("DejaVu Sans", false), MatchFont("DejaVu Sans", true)};
    std::error_code ec;
    const char* dir = "/usr/share/fonts/truetype/dejavu/";
    if (files.regular.empty() && std::filesystem::exists(std::string(dir) + "DejaVuSans.ttf", ec))
        files.regular = std::string(dir) + "DejaVuSans.ttf";
    if (files.bold.empty() && std::filesystem::exists(std::string(dir) + "DejaVuSans-Bold.ttf", ec))
        files.bold = std::string(dir) + "DejaVuSans-Bold.ttf";
    if (files.bold.empty()) files.bold = files.regular;
    return files;
}

SdlTexture::~SdlTexture() {
    if (*rendererAlive_ && texture_) SDL_DestroyTexture(texture_);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, platform::LogSink* log, FontFiles fonts)
    : renderer_(renderer), log_(log), fonts_(std::move(fonts)) {
    if (TTF_Init() == 0) {  // counted: each renderer starts and stops it once
        ttfStarted_ = true;
    } else {
        Report(std::string("Text: cannot start SDL_ttf (") + TTF_GetError() + "); text is not drawn");
    }
    if (ttfStarted_ && fonts_.regular.empty()) {
        Report("Text: the DejaVu Sans font was not found (install fonts-dejavu-core); text is not drawn");
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, cached] : textCache_) SDL_DestroyTexture(cached.texture);
    for (auto& [key, font] : fontCache_) TTF_CloseFont(font);
    *alive_ = false;  // textures still held elsewhere free nothing from now on
    if (ttfStarted_) TTF_Quit();
}

void SdlRenderer::Report(const std::string& line) {
    if (log_)
        log_->Write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::shared_ptr<platform::Texture> SdlRenderer::LoadTexture(const std::string& filePath) {
    // Read by the bounded reader; its real format and size are taken from
    // its first bytes, whatever its name, and only the decoder of that
    // format sees it, from memory.
    std::string bytes, error;
    if (!media::ReadPictureFile(filePath, bytes, error)) {
        Report("Picture: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    auto header = media::ProbeContentPicture(bytes.data(), bytes.size(), error);
    if (!header) {
        Report("Picture: cannot read " + filePath + " (" + error + ")");
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const bool png = static_cast<unsigned char>(bytes[0]) == 0x89;
    SDL_Surface* surface = source ? (png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source)) : nullptr;
    if (source) SDL_RWclose(source);
    if (!surface) {
        Report("Picture: cannot read " + filePath + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    if (surface->w != header->width || surface->h != header->height) {
        SDL_FreeSurface(surface);
        Report("Picture: cannot read " + filePath + " (its pixels are not the size its header says)");
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        Report("Picture: cannot make a texture of " + filePath + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(texture, w, h, alive_);
}

std::shared_ptr<platform::Texture> SdlRenderer::CreateTexture(int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        Report(std::string("Picture: cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
               " texture (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(texture, width, height, alive_);
}

void SdlRenderer::Present(const platform::DrawList& list) {
    Draw(list);
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::Draw(const platform::DrawList& list) {
    ++frame_;
    if (list.width > 0 && list.height > 0) {
        int w = 0, h = 0;
        SDL_RenderGetLogicalSize(renderer_, &w, &h);
        if (w != list.width || h != list.height) SDL_RenderSetLogicalSize(renderer_, list.width, list.height);
    }
    // The letterbox bars stay black; the game's area gets its clear colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    SDL_Rect area{0, 0, list.width, list.height};
    SDL_RenderFillRect(renderer_, list.width > 0 ? &area : nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const auto& item : list.items) {
        if (const auto* geometry = std::get_if<platform::DrawGeometry>(&item))
            DrawGeometry(*geometry);
        else
            DrawTextItem(std::get<platform::DrawText>(item));
    }
    DropUnusedText();
}

void SdlRenderer::DrawGeometry(const platform::DrawGeometry& geometry) {
    const auto& v = geometry.vertices;
    if (v.empty()) return;
    SDL_Texture* texture = nullptr;
    if (geometry.texture) {
        if (auto* own = dynamic_cast<SdlTexture*>(geometry.texture.get())) texture = own->Handle();
    }
    // platform::Vertex is read in place: position, colour and texture
    // coordinates with the vertex's size as stride.
    constexpr int stride = sizeof(platform::Vertex);
    const auto* base = reinterpret_cast<const char*>(v.data());
    const auto* xy = reinterpret_cast<const float*>(base + offsetof(platform::Vertex, x));
    const auto* color = reinterpret_cast<const SDL_Color*>(base + offsetof(platform::Vertex, color));
    const auto* uv = reinterpret_cast<const float*>(base + offsetof(platform::Vertex, u));
    const void* indices = geometry.indices.empty() ? nullptr : geometry.indices.data();
    SDL_RenderGeometryRaw(renderer_, texture, xy, stride, color, stride, texture ? uv : nullptr,
                          texture ? stride : 0, static_cast<int>(v.size()), indices,
                          static_cast<int>(geometry.indices.size()), sizeof(int));
}

TTF_Font* SdlRenderer::Font(int pixelSize, bool bold) {
    if (!ttfStarted_ || fonts_.regular.empty()) return nullptr;
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fontCache_.find(key); it != fontCache_.end()) return it->second;
    if (fontCache_.size() >= 48) {  // text being scaled smoothly: start over rather than grow
        for (auto& [k, font] : fontCache_) TTF_CloseFont(font);
        fontCache_.clear();
    }
    const std::string& file = bold ? fonts_.bold : fonts_.regular;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (!fontFailureReported_) Report("Text: cannot open " + file + " (" + TTF_GetError() + ")");
        fontFailureReported_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fontCache_[key] = font;
    return font;
}

SdlRenderer::CachedText* SdlRenderer::TextTexture(const platform::DrawText& text, int pixelSize) {
    TTF_Font* font = Font(pixelSize, text.bold);
    if (!font) return nullptr;
    // Wrap at the box's width when the text has line breaks or does not fit.
    int wrapWidth = -1;
    int w = 0, h = 0;
    if (text.text.find('\n') != std::string::npos) {
        wrapWidth = text.box.w > 0 ? static_cast<int>(text.box.w) : 0;
        // SDL_ttf breaks a line some pixels short of the width it is given:
        // when every line fits the box, they break at their line breaks only.
        bool linesFit = wrapWidth > 0;
        for (std::size_t at = 0; linesFit && at <= text.text.size();) {
            std::size_t end = text.text.find('\n', at);
            if (end == std::string::npos) end = text.text.size();
            const std::string line = text.text.substr(at, end - at);
            linesFit = line.empty() || (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 && w <= wrapWidth);
            at = end + 1;
        }
        if (linesFit) wrapWidth = 0;
    } else if (text.box.w > 0 && TTF_SizeUTF8(font, text.text.c_str(), &w, &h) == 0 && w > text.box.w) {
        wrapWidth = static_cast<int>(text.box.w);
    }
    TextKey key{text.text, pixelSize, text.bold, wrapWidth, static_cast<int>(text.align)};
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (wrapWidth >= 0) {
            int align = text.align == platform::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                        : text.align == platform::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER;
            TTF_SetFontWrappedAlign(font, align);
            surface = TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), white, static_cast<Uint32>(wrapWidth));
        } else {
            surface = TTF_RenderUTF8_Blended(font, text.text.c_str(), white);
        }
        CachedText cached;
        if (surface) {
            cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
            if (cached.texture) {
                SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
            }
        }
        it = textCache_.emplace(std::move(key), cached).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture ? &it->second : nullptr;
}

platform::DrawText SdlRenderer::FitText(const platform::DrawText& text, int& pixelSize) {
    if (text.box.w <= 0 || text.box.h <= 0 || text.text.find('\n') != std::string::npos) return text;
    TTF_Font* font = Font(pixelSize, text.bold);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.text.c_str(), &w, &h) != 0 || w <= text.box.w) return text;
    // Wrapped, it needs about one line per box width, and one more for the
    // words that do not break where the width does.
    const int lines = static_cast<int>(text.box.h) / std::max(1, TTF_FontLineSkip(font));
    const int needed = static_cast<int>(std::ceil(w / text.box.w)) + 1;
    if (lines >= 2 && needed <= lines) return text;
    // Smaller, on one line.
    const int floor = std::min(pixelSize, std::max(10, pixelSize * 6 / 10));
    for (int size = static_cast<int>(std::floor(pixelSize * text.box.w / w)); size >= floor && size < pixelSize; --size) {
        TTF_Font* smaller = Font(size, text.bold);
        if (smaller && TTF_SizeUTF8(smaller, text.text.c_str(), &w, &h) == 0 && w <= text.box.w) {
            pixelSize = size;
            return text;
        }
    }
    // At the floor, as much as fits before "...".
    pixelSize = floor;
    font = Font(floor, text.bold);
    if (!font) return text;
    int dots = 0;
    TTF_SizeUTF8(font, "...", &dots, &h);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(font, text.text.c_str(), std::max(0, static_cast<int>(text.box.w) - dots), &extent, &count) != 0)
        count = 0;
    // `count` characters: the bytes they take.
    std::size_t end = 0;
    for (int c = 0; c < count && end < text.text.size(); ++c) {
        ++end;
        while (end < text.text.size() && (static_cast<unsigned char>(text.text[end]) & 0xC0) == 0x80) ++end;
    }
    platform::DrawText cut = text;
    cut.text = text.text.substr(0, end) + "...";
    return cut;
}

SdlRenderer::TextLayout SdlRenderer::LayOut(const platform::DrawText& given) {
    TextLayout out;
    int pixelSize = std::max(1, static_cast<int>(std::lround(given.pixelSize)));
    const platform::DrawText text = FitText(given, pixelSize);
    out.pixelSize = pixelSize;
    out.cut = text.text != given.text;
    if (CachedText* cached = TextTexture(text, pixelSize)) {
        out.width = cached->width;
        out.height = cached->height;
    }
    return out;
}

void SdlRenderer::DrawTextItem(const platform::DrawText& given) {
    if (given.text.empty() || given.color.a == 0) return;
    // Whoever built the item, the font library never lays out more than this.
    platform::DrawText capped;
    if (given.text.size() > platform::kMaxDrawnTextBytes) {
        capped = given;
        capped.text = platform::CapDrawnText(given.text);
    }
    int pixelSize = std::max(1, static_cast<int>(std::lround(given.pixelSize)));
    const platform::DrawText text = FitText(capped.text.empty() ? given : capped, pixelSize);
    CachedText* cached = TextTexture(text, pixelSize);
    if (!cached) return;
    float x = text.box.x;
    if (text.align == platform::TextAlign::Center) x += (text.box.w - cached->width) * 0.5f;
    if (text.align == platform::TextAlign::Right) x += text.box.w - cached->width;
    float y = text.box.y + (text.box.h - cached->height) * 0.5f;
    SDL_FRect dest{std::round(x), std::round(y), static_cast<float>(cached->width), static_cast<float>(cached->height)};
    SDL_SetTextureColorMod(cached->texture, text.color.r, text.color.g, text.color.b);
    SDL_SetTextureAlphaMod(cached->texture, text.color.a);
    SDL_RenderCopyF(renderer_, cached->texture, nullptr, &dest);
}

void SdlRenderer::DropUnusedText() {
    // Text not drawn in this frame goes: a changing counter makes a new
    // texture each frame and never piles up old ones.
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (it->second.lastFrame != frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Surface* SdlRenderer::ReadPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    // The rectangle is in output pixels: SDL reads the game's area into its
    // place and leaves the letterbox bars black.
    SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace sdl
