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
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sdl {
namespace {

static_assert(sizeof(engine::Color) == 4, "colours are passed to SDL as they are");

// The art cache. A picture is drawn once into a texture for each size and
// turn it is shown at, with its origin at the sub-pixel place it stood at,
// and copied whole pixel for whole pixel from then on: a picture standing
// still shows the very pixels drawing its shapes would. One that moves
// takes the texture of the nearest place within half this step (its edges
// land within that much of where they would); once it stands still again
// it gets one of its exact place.
constexpr float kPhaseStep = 1.0f / 32;
// A picture whose size or turn changes from frame to frame (a pulse, a
// spin) would need a texture a frame: once this many of its textures at
// other sizes or turns were made in the last kRecentFrames frames, the one
// nearest in size and turn is drawn sized and turned to fit (a picture cut
// at the screen's edge is drawn shape by shape instead).
constexpr int kMostRecentSizes = 4;
constexpr std::uint64_t kRecentFrames = 30;
// Textures made in one frame at most (the rest of the frame's pictures are
// drawn shape by shape and get theirs in the next frames).
constexpr long kMostMadePerFrame = 16;
constexpr std::uint64_t kUnusedFrames = 120;  // a texture not drawn for this many frames goes
constexpr std::size_t kMostArtBytes = std::size_t{96} << 20;
constexpr int kLargestArtSide = 4096;
constexpr int kArtMargin = 1;  // pixels around a picture's bounds
// Pictures share pages (an atlas) where the renderer can copy colours that
// carry their coverage: the pictures of a frame one after another then come
// from one texture, which the renderer draws in one go. Art textures are
// read nearest-pixel: copied whole pixel for whole pixel that is exact, and
// a software renderer fills it faster than a filtered read; a picture
// sized or turned to fit keeps the hard edges its shapes have.
constexpr std::size_t kMostPages = 4;
// The most texture bytes one picture at one size has of its sub-pixel places.
constexpr std::size_t kMostPhaseBytes = std::size_t{2} << 20;
// A big, simple picture (a backdrop's bands, a plain panel) is filled
// straight from its few triangles: a software renderer fills flat colour
// faster than it reads a texture, which outweighs so few vertices. Below
// this many screen pixels per vertex a picture is worth a texture.
constexpr float kPixelsPerVertexForTriangles = 2000;
// An opaque item hides what was drawn under it before: those pixels are not
// filled at all (a software GL fills every layer of a full-screen panel and
// the dimmed screen behind it). Only a hidden part this big (logical pixels)
// is worth drawing the items under it a strip at a time.
constexpr long kLeastHiddenArea = 64 * 64;

// The largest rectangle of opaque pixels among `rgba`'s columns x0..x1 and
// rows y0..y1 (the part that lands on the screen): rows of pixel columns
// opaque from above, each row's largest rectangle under them found with a
// stack of rising heights.
SDL_Rect LargestOpaqueRect(const unsigned char* rgba, int width, int x0, int y0, int x1, int y1) {
    SDL_Rect best{};
    long bestArea = 0;
    std::vector<int> heights(static_cast<std::size_t>(std::max(0, x1 - x0)), 0);
    std::vector<int> rising;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const bool opaque =
                rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                     3] == 255;
            int& h = heights[static_cast<std::size_t>(x - x0)];
            h = opaque ? h + 1 : 0;
        }
        rising.clear();
        const int columns = x1 - x0;
        for (int i = 0; i <= columns; ++i) {
            const int h = i < columns ? heights[static_cast<std::size_t>(i)] : 0;
            while (!rising.empty() && heights[static_cast<std::size_t>(rising.back())] >= h) {
                const int top = heights[static_cast<std::size_t>(rising.back())];
                rising.pop_back();
                const int from = rising.empty() ? 0 : rising.back() + 1;
                const long area = static_cast<long>(top) * (i - from);
                if (area > bestArea) {
                    bestArea = area;
                    best = {x0 + from, y - top + 1, i - from, top};
                }
            }
            rising.push_back(i);
        }
    }
    return best;
}

// Whether triangle p q r lies wholly outside the rectangle x0..x1, y0..y1
// across one of its edges (the rectangle's four corners on the far side of
// it). False for a triangle with no area: it is kept, as it may be drawn.
bool MissesRect(const platform::Vertex& p, const platform::Vertex& q, const platform::Vertex& r, float x0, float y0,
                float x1, float y1) {
    const double area = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
                        (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
    if (area == 0) return false;
    const platform::Vertex* corners[3] = {&p, &q, &r};
    for (int i = 0; i < 3; ++i) {
        const platform::Vertex& a = *corners[i];
        const platform::Vertex& b = *corners[(i + 1) % 3];
        const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
        // Inside the triangle is where the cross product has area's sign.
        auto side = [&](float x, float y) { return ex * (static_cast<double>(y) - a.y) - ey * (static_cast<double>(x) - a.x); };
        const double s0 = side(x0, y0), s1 = side(x1, y0), s2 = side(x1, y1), s3 = side(x0, y1);
        if (area > 0 ? (s0 < 0 && s1 < 0 && s2 < 0 && s3 < 0) : (s0 > 0 && s1 > 0 && s2 > 0 && s3 > 0)) return true;
    }
    return false;
}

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

// A rectangle's two halves, as a quad of four corners is indexed.
bool QuadIndices(const std::vector<int>& indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    return indices.size() == 6 && std::equal(indices.begin(), indices.end(), kQuad);
}

// Whether four corners lie on the box x0..x1 × y0..y1 and go round it in
// turn (each side along one axis).
bool CornersInTurn(const std::vector<platform::Vertex>& v, float x0, float y0, float x1, float y1) {
    for (std::size_t i = 0; i < 4; ++i) {
        const platform::Vertex &p = v[i], &q = v[(i + 1) % 4];
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1) || ((p.x == q.x) == (p.y == q.y))) return false;
    }
    return true;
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
    for (auto& [art, held] : art_)
        for (ArtTexture& t : held.textures)
            if (t.page < 0) SDL_DestroyTexture(t.texture);
    for (ArtPage& page : pages_) SDL_DestroyTexture(page.texture);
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
    artCopied_ = artDrawn_ = 0;
    hiddenItems_ = drawnAround_ = 0;
    madeThisFrame_ = 0;
    listWidth_ = list.width;
    listHeight_ = list.height;
    if (list.width > 0 && list.height > 0) {
        int w = 0, h = 0;
        SDL_RenderGetLogicalSize(renderer_, &w, &h);
        if (w != list.width || h != list.height) SDL_RenderSetLogicalSize(renderer_, list.width, list.height);
    }
    const float scaleBeforeX = scaleX_, scaleBeforeY = scaleY_;
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    if (!(scaleX_ > 0) || !(scaleY_ > 0)) scaleX_ = scaleY_ = 1;
    // The window took another size: every picture's sizes on the output
    // are new, and a pulsing one gets its few textures at them afresh
    // before it is drawn from the nearest of them.
    if (scaleX_ != scaleBeforeX || scaleY_ != scaleBeforeY)
        for (auto& [art, held] : art_) held.changingUntil = 0;
    screenWidth_ = static_cast<int>(std::lround(static_cast<float>(list.width) * scaleX_));
    screenHeight_ = static_cast<int>(std::lround(static_cast<float>(list.height) * scaleY_));
    // The letterbox bars stay black; the game's area gets its clear colour
    // (when the game fills the output, one clear in that colour does both).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    int outputWidth = 0, outputHeight = 0;
    const bool fills = list.width > 0 && SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) == 0 &&
                       outputWidth == list.width && outputHeight == list.height;
    if (fills) {
        SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
        SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
        SDL_Rect area{0, 0, list.width, list.height};
        SDL_RenderFillRect(renderer_, list.width > 0 ? &area : nullptr);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // What each item has over it: the largest opaque area of the items
    // drawn after it.
    hiddenUnder_.assign(list.items.size(), SDL_Rect{});
    SDL_Rect over{};
    long overArea = 0;
    for (std::size_t i = list.items.size(); i-- > 0;) {
        hiddenUnder_[i] = over;
        if (const auto* geometry = std::get_if<platform::DrawGeometry>(&list.items[i])) {
            const SDL_Rect opaque = OpaqueArea(*geometry);
            const long area = static_cast<long>(opaque.w) * opaque.h;
            if (area >= kLeastHiddenArea && area > overArea) {
                over = opaque;
                overArea = area;
            }
        }
    }
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        hidden_ = hiddenUnder_[i];
        const auto& item = list.items[i];
        if (const auto* geometry = std::get_if<platform::DrawGeometry>(&item))
            DrawGeometry(*geometry);
        else
            DrawTextItem(std::get<platform::DrawText>(item));
    }
    hidden_ = {};
    DropUnusedText();
    DropUnusedArt();
}

void SdlRenderer::DrawGeometry(const platform::DrawGeometry& geometry) {
    if (geometry.art) {
        DrawArt(geometry);
        return;
    }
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
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (const platform::Vertex& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // A plain rectangle of one colour on whole pixels is a rectangle fill:
    // the same pixels from four corners rather than two triangles' six.
    // Not on SDL's software renderer, which fills and blends a rectangle by
    // other sums than its triangles.
    if (!texture && scaleX_ == 1 && scaleY_ == 1 && !ExactOnly() && x0 == std::floor(x0) && y0 == std::floor(y0) &&
        x1 == std::floor(x1) && y1 == std::floor(y1) && PlainRect(geometry)) {
        const SDL_Color c = *color;
        const SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                            static_cast<int>(y1 - y0)};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        Visible({x0, y0, x1 - x0, y1 - y0}, [&] { SDL_RenderFillRect(renderer_, &rect); });
        return;
    }
    // A flat opaque convex shape laid out as a fan from one corner (a
    // panel's rounded frame), drawn a strip at a time, would send its long
    // slivers to every strip they cross: it is sent as bands from its top
    // down instead, the same shape of the same corners covering the same
    // pixels (GL fills triangles that share an edge without a gap or an
    // overlap; SDL's software renderer is left as it was).
    const std::vector<int>* shape = &geometry.indices;
    if (!texture && !ExactOnly() && InStrips({x0, y0, x1 - x0, y1 - y0}) && FlatConvexFan(v, geometry.indices)) {
        SweepIndices(v, bandIndices_);
        shape = &bandIndices_;
    }
    const std::pair<const std::vector<platform::Vertex>*, const std::vector<int>*> mesh{&v, shape};
    stripMesh_ = &mesh;
    Visible({x0, y0, x1 - x0, y1 - y0}, [&] {
        stripMesh_ = nullptr;
        if (const std::vector<int>* some = TrianglesInStrip(v, *shape)) {
            if (!some->empty())
                SDL_RenderGeometryRaw(renderer_, texture, xy, stride, color, stride, texture ? uv : nullptr,
                                      texture ? stride : 0, static_cast<int>(v.size()), some->data(),
                                      static_cast<int>(some->size()), sizeof(int));
            return;
        }
        SDL_RenderGeometryRaw(renderer_, texture, xy, stride, color, stride, texture ? uv : nullptr,
                              texture ? stride : 0, static_cast<int>(v.size()), indices,
                              static_cast<int>(geometry.indices.size()), sizeof(int));
    });
    stripMesh_ = nullptr;
}

const std::vector<int>* SdlRenderer::TrianglesInStrip(const std::vector<platform::Vertex>& v,
                                                       const std::vector<int>& indices) {
    if (!strip_) return nullptr;
    // A pixel more all round: a triangle's edge pixels are drawn for sure.
    const float x0 = strip_->x - 1, y0 = strip_->y - 1, x1 = strip_->x + strip_->w + 1, y1 = strip_->y + strip_->h + 1;
    stripIndices_.clear();
    const std::size_t count = indices.empty() ? v.size() : indices.size();
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        int corner[3];
        for (std::size_t k = 0; k < 3; ++k) corner[k] = indices.empty() ? static_cast<int>(i + k) : indices[i + k];
        float tx0 = 1e30f, ty0 = 1e30f, tx1 = -1e30f, ty1 = -1e30f;
        bool valid = true;
        for (int c : corner) {
            if (c < 0 || static_cast<std::size_t>(c) >= v.size()) {
                valid = false;
                break;
            }
            const platform::Vertex& p = v[static_cast<std::size_t>(c)];
            tx0 = std::min(tx0, p.x), tx1 = std::max(tx1, p.x);
            ty0 = std::min(ty0, p.y), ty1 = std::max(ty1, p.y);
        }
        if (!valid || tx1 < x0 || tx0 > x1 || ty1 < y0 || ty0 > y1) continue;
        // A long thin triangle (a fan's sliver across a panel) can reach
        // round a strip without touching it: it misses it when the strip
        // lies wholly outside one of its edges.
        if (MissesRect(v[static_cast<std::size_t>(corner[0])], v[static_cast<std::size_t>(corner[1])],
                       v[static_cast<std::size_t>(corner[2])], x0, y0, x1, y1))
            continue;
        stripIndices_.insert(stripIndices_.end(), corner, corner + 3);
    }
    return &stripIndices_;
}

bool SdlRenderer::InStrips(const SDL_FRect& b) const {
    const SDL_Rect& h = hidden_;
    const float hx0 = static_cast<float>(h.x), hy0 = static_cast<float>(h.y);
    const float hx1 = static_cast<float>(h.x + h.w), hy1 = static_cast<float>(h.y + h.h);
    if (h.w <= 0 || h.h <= 0 || b.x >= hx1 || b.y >= hy1 || b.x + b.w <= hx0 || b.y + b.h <= hy0) return false;
    return !(b.x >= hx0 && b.y >= hy0 && b.x + b.w <= hx1 && b.y + b.h <= hy1);
}

bool SdlRenderer::FlatConvexFan(const std::vector<platform::Vertex>& v, const std::vector<int>& indices) {
    const std::size_t n = v.size();
    if (n < 5 || indices.size() != 3 * (n - 2)) return false;
    // The triangles tile the shape its corners make in turn: each side of
    // it belongs to one triangle, each other edge to two, and their areas
    // add up to the shape's.
    std::map<std::pair<int, int>, int> edges;
    double area = 0;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const int a = indices[t + k], b = indices[t + (k + 1) % 3];
            if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n || a == b)
                return false;
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
        const platform::Vertex &p = v[static_cast<std::size_t>(indices[t])],
                               &q = v[static_cast<std::size_t>(indices[t + 1])],
                               &r = v[static_cast<std::size_t>(indices[t + 2])];
        area += std::fabs((static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
                          (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x));
    }
    for (const auto& [edge, count] : edges) {
        const bool side = edge.second == edge.first + 1 || (edge.first == 0 && edge.second == static_cast<int>(n - 1));
        if (count != (side ? 1 : 2)) return false;
    }
    if (edges.size() != 2 * n - 3) return false;
    double shapeArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Vertex &a = v[i], &b = v[(i + 1) % n];
        shapeArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (std::fabs(std::fabs(shapeArea) - area) > 1e-3 * std::max(1.0, area)) return false;
    const engine::Color c = v[0].color;
    if (c.a != 255) return false;
    double turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Vertex &a = v[i], &b = v[(i + 1) % n], &d = v[(i + 2) % n];
        if (b.color.r != c.r || b.color.g != c.g || b.color.b != c.b || b.color.a != c.a) return false;
        const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(d.y) - b.y) -
                             (static_cast<double>(b.y) - a.y) * (static_cast<double>(d.x) - b.x);
        if (cross == 0 || (turn != 0 && (cross > 0) != (turn > 0))) return false;
        turn = cross;
    }
    // Once round, not twice: the corners' angles add up to a single turn.
    double winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Vertex &a = v[i], &b = v[(i + 1) % n], &d = v[(i + 2) % n];
        const double e1 = std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x);
        const double e2 = std::atan2(static_cast<double>(d.y) - b.y, static_cast<double>(d.x) - b.x);
        double step = e2 - e1;
        while (step > M_PI) step -= 2 * M_PI;
        while (step < -M_PI) step += 2 * M_PI;
        winding += step;
    }
    return turn != 0 && std::fabs(std::fabs(winding) - 2 * M_PI) < 0.5;
}

void SdlRenderer::SweepIndices(const std::vector<platform::Vertex>& v, std::vector<int>& out) {
    // From the top corner down both sides at once, each triangle taking
    // the next corner of whichever side reaches less far down.
    const int n = static_cast<int>(v.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (v[static_cast<std::size_t>(i)].y < v[static_cast<std::size_t>(top)].y ||
            (v[static_cast<std::size_t>(i)].y == v[static_cast<std::size_t>(top)].y &&
             v[static_cast<std::size_t>(i)].x < v[static_cast<std::size_t>(top)].x))
            top = i;
    out.clear();
    int right = (top + 1) % n, left = (top + n - 1) % n;
    out.insert(out.end(), {top, right, left});
    int nextRight = (right + 1) % n, nextLeft = (left + n - 1) % n;
    for (int made = 1; made < n - 2; ++made) {
        if (v[static_cast<std::size_t>(nextRight)].y <= v[static_cast<std::size_t>(nextLeft)].y) {
            out.insert(out.end(), {left, right, nextRight});
            right = nextRight;
            nextRight = (right + 1) % n;
        } else {
            out.insert(out.end(), {left, right, nextLeft});
            left = nextLeft;
            nextLeft = (left + n - 1) % n;
        }
    }
}

bool SdlRenderer::PlainRect(const platform::DrawGeometry& item) {
    const auto& v = item.vertices;
    if (v.size() != 4 || item.art || item.texture || !QuadIndices(item.indices)) return false;
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (const platform::Vertex& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Four corners in turn round it, all of one colour.
    if (!CornersInTurn(v, x0, y0, x1, y1)) return false;
    for (const platform::Vertex& p : v)
        if (p.color.r != v[0].color.r || p.color.g != v[0].color.g || p.color.b != v[0].color.b ||
            p.color.a != v[0].color.a)
            return false;
    return x1 > x0 && y1 > y0;
}

SDL_Rect SdlRenderer::OpaqueArea(const platform::DrawGeometry& item) {
    const auto& v = item.vertices;
    if (v.size() != 4) return {};
    for (const platform::Vertex& p : v)
        if (p.color.a != 255) return {};
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (const platform::Vertex& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    float ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;  // logical
    const int shrink = 1;
    if (!item.art) {
        // A plain rectangle: four corners in turn round it, its two halves.
        if (item.texture || !QuadIndices(item.indices) || !CornersInTurn(v, x0, y0, x1, y1)) return {};
        ox0 = x0, oy0 = y0, ox1 = x1, oy1 = y1;
    } else {
        auto found = art_.find(item.art.get());
        if (found == art_.end() || !found->second.hasCore || item.art->vertices.empty()) return {};
        const ArtTextures& held = found->second;
        const platform::ArtPlace& p = item.place;
        const float tx = p.tx * scaleX_, ty = p.ty * scaleY_;
        if (!(std::fabs(tx) < 1e6f && std::fabs(ty) < 1e6f)) return {};
        const std::array<float, 6> at{p.a * scaleX_, p.b * scaleX_, p.c * scaleY_, p.d * scaleY_, tx - std::floor(tx),
                                      ty - std::floor(ty)};
        if (at != held.coreAt) return {};
        // Output pixels, cut to the screen, then the logical pixels wholly inside.
        const float wholeX = std::floor(tx), wholeY = std::floor(ty);
        ox0 = std::max(0.0f, wholeX + static_cast<float>(held.core.x)) / scaleX_;
        oy0 = std::max(0.0f, wholeY + static_cast<float>(held.core.y)) / scaleY_;
        ox1 = std::min(static_cast<float>(screenWidth_), wholeX + static_cast<float>(held.core.x + held.core.w)) / scaleX_;
        oy1 = std::min(static_cast<float>(screenHeight_), wholeY + static_cast<float>(held.core.y + held.core.h)) / scaleY_;
    }
    // A pixel in from every side: what lies just outside is drawn for sure.
    const int left = static_cast<int>(std::ceil(ox0)) + shrink, top = static_cast<int>(std::ceil(oy0)) + shrink;
    const int right = static_cast<int>(std::floor(ox1)) - shrink, bottom = static_cast<int>(std::floor(oy1)) - shrink;
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

template <class Calls>
void SdlRenderer::Visible(const SDL_FRect& b, Calls&& draw) {
    const SDL_Rect& h = hidden_;
    const float hx0 = static_cast<float>(h.x), hy0 = static_cast<float>(h.y);
    const float hx1 = static_cast<float>(h.x + h.w), hy1 = static_cast<float>(h.y + h.h);
    if (h.w <= 0 || h.h <= 0 || b.x >= hx1 || b.y >= hy1 || b.x + b.w <= hx0 || b.y + b.h <= hy0) {
        draw();
        return;
    }
    if (b.x >= hx0 && b.y >= hy0 && b.x + b.w <= hx1 && b.y + b.h <= hy1) {
        ++hiddenItems_;
        return;
    }
    ++drawnAround_;
    // In output pixels: the hidden rectangle's pixels wholly inside it, the
    // bounds out to whole pixels and one more. The strips round the hidden
    // rectangle: above it, below it, and either side of it.
    const float sx = scaleX_, sy = scaleY_;
    const int hx = static_cast<int>(std::ceil(hx0 * sx)), hy = static_cast<int>(std::ceil(hy0 * sy));
    const int hr = static_cast<int>(std::floor(hx1 * sx)), hb = static_cast<int>(std::floor(hy1 * sy));
    const int bx0 = static_cast<int>(std::floor(b.x * sx)) - 1, by0 = static_cast<int>(std::floor(b.y * sy)) - 1;
    const int bx1 = static_cast<int>(std::ceil((b.x + b.w) * sx)) + 1;
    const int by1 = static_cast<int>(std::ceil((b.y + b.h) * sy)) + 1;
    SDL_Rect strips[4] = {{bx0, by0, bx1 - bx0, hy - by0},
                          {bx0, hb, bx1 - bx0, by1 - hb},
                          {bx0, hy, hx - bx0, hb - hy},
                          {hr, hy, bx1 - hr, hb - hy}};
    const bool scaled = sx != 1 || sy != 1;
    auto logical = [&](const SDL_Rect& strip) {
        return SDL_FRect{static_cast<float>(strip.x) / sx, static_cast<float>(strip.y) / sy,
                         static_cast<float>(strip.w) / sx, static_cast<float>(strip.h) / sy};
    };
    if (stripMesh_) {
        // Triangles drawn shape by shape are sent once for each strip they
        // reach: the corners go with the strips above and below, or with
        // those either side, whichever sends fewer.
        const SDL_Rect sides[4] = {{hx, by0, hr - hx, hy - by0},
                                   {hx, hb, hr - hx, by1 - hb},
                                   {bx0, by0, hx - bx0, by1 - by0},
                                   {hr, by0, bx1 - hr, by1 - by0}};
        auto sent = [&](const SDL_Rect (&set)[4]) {
            std::size_t total = 0;
            for (const SDL_Rect& strip : set) {
                if (strip.w <= 0 || strip.h <= 0) continue;
                const SDL_FRect area = logical(strip);
                strip_ = &area;
                total += TrianglesInStrip(*stripMesh_->first, *stripMesh_->second)->size();
                strip_ = nullptr;
            }
            return total;
        };
        if (sent(sides) < sent(strips)) std::copy(std::begin(sides), std::end(sides), std::begin(strips));
    }
    // SDL takes a clip rectangle in logical pixels and rounds its place
    // and its size to output pixels each on its own, which can leave a row
    // between two strips: it is given in output pixels, at a scale of 1.
    for (const SDL_Rect& strip : strips) {
        if (strip.w <= 0 || strip.h <= 0) continue;
        if (scaled) SDL_RenderSetScale(renderer_, 1, 1);
        SDL_RenderSetClipRect(renderer_, &strip);
        if (scaled) SDL_RenderSetScale(renderer_, sx, sy);
        // Triangles drawn shape by shape are sent only where they reach the strip.
        const SDL_FRect area = logical(strip);
        strip_ = &area;
        draw();
        strip_ = nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_FRect SdlRenderer::ToLogical(const SDL_Rect& r) const {
    if (scaleX_ == 1 && scaleY_ == 1)
        return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
    // A little inside the pixels' edges, so that a renderer that cuts
    // scaled places down to whole pixels lands on the same ones.
    return {(static_cast<float>(r.x) + 0.25f) / scaleX_, (static_cast<float>(r.y) + 0.25f) / scaleY_,
            (static_cast<float>(r.w) + 0.125f) / scaleX_, (static_cast<float>(r.h) + 0.125f) / scaleY_};
}

void SdlRenderer::DrawArt(const platform::DrawGeometry& given) {
    if (given.art->vertices.empty() || given.vertices.size() != 4) return;
    // Wholly off the screen: nothing of it would show.
    float x0 = given.vertices[0].x, x1 = x0, y0 = given.vertices[0].y, y1 = y0;
    for (const platform::Vertex& v : given.vertices) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    if (listWidth_ > 0 && (x1 < -1 || y1 < -1 || x0 > listWidth_ + 1 || y0 > listHeight_ + 1)) return;
    const SDL_FRect bounds{x0, y0, x1 - x0, y1 - y0};
    auto shapes = [&] {
        platform::ArtTriangles(given, artScratch_);
        const std::vector<int>* shape = &given.art->indices;
        if (!ExactOnly() && InStrips(bounds) && FlatConvexFan(artScratch_, given.art->indices)) {
            SweepIndices(artScratch_, bandIndices_);
            shape = &bandIndices_;
        }
        const std::pair<const std::vector<platform::Vertex>*, const std::vector<int>*> mesh{&artScratch_, shape};
        stripMesh_ = &mesh;
        artShape_ = shape;
        Visible(bounds, [&] {
            stripMesh_ = nullptr;
            DrawArtTriangles(given, true);
        });
        stripMesh_ = nullptr;
        artShape_ = nullptr;
        ++artDrawn_;
    };
    // Textures are made in the output's own pixels: a window sized away
    // from the game's own size gets its pictures as sharp as their shapes.
    const bool scaled = scaleX_ != 1 || scaleY_ != 1;
    platform::DrawGeometry onOutput;
    if (scaled) {
        onOutput.art = given.art;
        onOutput.vertices = given.vertices;
        for (platform::Vertex& v : onOutput.vertices) v.x *= scaleX_, v.y *= scaleY_;
        const platform::ArtPlace& p = given.place;
        onOutput.place = {p.a * scaleX_, p.b * scaleX_, p.c * scaleY_, p.d * scaleY_, p.tx * scaleX_, p.ty * scaleY_};
    }
    const platform::DrawGeometry& item = scaled ? onOutput : given;
    // A big, simple picture is worth a texture only where that texture
    // needs no blending (an opaque backdrop).
    const bool simple = (x1 - x0) * scaleX_ * (y1 - y0) * scaleY_ >
                        kPixelsPerVertexForTriangles * static_cast<float>(item.art->vertices.size());
    if (ArtTextures& held = art_[item.art.get()]; simple && held.seeThrough) {
        held.askedFrame = frame_;  // still in use: keep knowing it
        shapes();
        return;
    }
    const float tx = item.place.tx, ty = item.place.ty;
    ArtTexture* t = nullptr;
    int wholeX = 0, wholeY = 0;
    if (std::fabs(tx) < 1e6f && std::fabs(ty) < 1e6f) {
        wholeX = static_cast<int>(std::floor(tx)), wholeY = static_cast<int>(std::floor(ty));
        // Only a renderer that snaps to its own grid cuts differently at
        // the screen's edge than inside a texture.
        const bool cut = ExactOnly();
        const float ox0 = x0 * scaleX_, oy0 = y0 * scaleY_;
        const ArtRequest request{tx - std::floor(tx),
                                 ty - std::floor(ty),
                                 cut && ox0 < 0 ? wholeX : kNotAnchored,
                                 cut && oy0 < 0 ? wholeY : kNotAnchored,
                                 wholeX,
                                 wholeY,
                                 simple,
                                 scaled ? &given : nullptr};
        t = FindArtTexture(item, request);
    }
    const engine::Color tint = item.vertices[0].color;
    const bool unblended = t && t->opaqueThere && t->opaqueX == wholeX && t->opaqueY == wholeY && tint.a == 255;
    if (t && simple && !unblended) {
        art_[item.art.get()].seeThrough = true;
        t = nullptr;
    }
    if (!t) {
        shapes();
        return;
    }
    t->lastFrame = frame_;
    ++artCopied_;
    const bool sameSize = t->a == item.place.a && t->b == item.place.b && t->c == item.place.c && t->d == item.place.d;
    if (sameSize && t->page < 0) {
        // Its own texture, whole pixel for whole pixel.
        const SDL_Rect dest{wholeX + t->left, wholeY + t->top, t->width, t->height};
        const engine::Color mod = t->premultiplied ? Faded(tint) : tint;
        SDL_SetTextureBlendMode(t->texture, unblended        ? SDL_BLENDMODE_NONE
                                            : t->premultiplied ? PremultipliedBlend()
                                                               : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t->texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(t->texture, tint.a);
        if (scaled) {
            const SDL_FRect to = ToLogical(dest);
            Visible(bounds, [&] { SDL_RenderCopyF(renderer_, t->texture, nullptr, &to); });
        } else {
            Visible(bounds, [&] { SDL_RenderCopy(renderer_, t->texture, nullptr, &dest); });
        }
        return;
    }
    DrawArtQuad(item, *t, sameSize, given, bounds);
}

engine::Color SdlRenderer::Faded(engine::Color tint) {
    // Colours that carry their coverage fade with it.
    auto faded = [&](std::uint8_t c) { return static_cast<std::uint8_t>((c * tint.a + 127) / 255); };
    return {faded(tint.r), faded(tint.g), faded(tint.b), tint.a};
}

void SdlRenderer::DrawArtTriangles(const platform::DrawGeometry& item, bool toScreen) {
    platform::ArtTriangles(item, artScratch_);
    if (artScratch_.empty()) return;
    // Every shape opaque: each pixel takes the colour of the last shape
    // over it, blended or not, and not blending spares reading the screen.
    const bool opaque = toScreen && std::all_of(artScratch_.begin(), artScratch_.end(),
                                                [](const platform::Vertex& v) { return v.color.a == 255; });
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    constexpr int stride = sizeof(platform::Vertex);
    const auto* base = reinterpret_cast<const char*>(artScratch_.data());
    const std::vector<int>& shape = toScreen && artShape_ ? *artShape_ : item.art->indices;
    const std::vector<int>* some = TrianglesInStrip(artScratch_, shape);
    const auto& indices = some ? *some : shape;
    if (some && some->empty()) {
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_RenderGeometryRaw(renderer_, nullptr, reinterpret_cast<const float*>(base + offsetof(platform::Vertex, x)),
                          stride, reinterpret_cast<const SDL_Color*>(base + offsetof(platform::Vertex, color)), stride,
                          nullptr, 0, static_cast<int>(artScratch_.size()), indices.empty() ? nullptr : indices.data(),
                          static_cast<int>(indices.size()), sizeof(int));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawArtQuad(const platform::DrawGeometry& item, const ArtTexture& t, bool sameSize,
                              const platform::DrawGeometry& given, const SDL_FRect& bounds) {
    // Texture pixel u holds picture point P = L0^-1 (u + corner - phase) (L0
    // the texture's size and turn); on screen that point is L P + origin.
    // At the texture's own size and turn that is a whole-pixel move.
    const platform::ArtPlace& p = item.place;
    float ma = 1, mb = 0, mc = 0, md = 1;
    if (!sameSize) {
        const float det = t.a * t.d - t.b * t.c;
        if (std::fabs(det) < 1e-12f) {
            Visible(bounds, [&] { DrawArtTriangles(given, true); });
            return;
        }
        const float ia = t.d / det, ib = -t.b / det, ic = -t.c / det, id = t.a / det;
        ma = p.a * ia + p.b * ic, mb = p.a * ib + p.b * id;
        mc = p.c * ia + p.d * ic, md = p.c * ib + p.d * id;
    }
    const engine::Color tint = item.vertices[0].color;
    const engine::Color color = t.premultiplied ? Faded(tint) : tint;
    const float ox = sameSize ? std::floor(p.tx) : p.tx, oy = sameSize ? std::floor(p.ty) : p.ty;
    const float phaseX = sameSize ? 0 : t.phaseX, phaseY = sameSize ? 0 : t.phaseY;
    int textureWidth = t.width, textureHeight = t.height;
    SDL_Rect from{0, 0, t.width, t.height};
    if (t.page >= 0) {
        from = t.place;
        textureWidth = textureHeight = kPageSide;
    }
    platform::Vertex corners[4];
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const float ux = us[i] * static_cast<float>(t.width) + static_cast<float>(t.left) - phaseX;
        const float uy = vs[i] * static_cast<float>(t.height) + static_cast<float>(t.top) - phaseY;
        corners[i] = {(ma * ux + mb * uy + ox) / scaleX_, (mc * ux + md * uy + oy) / scaleY_, color,
                      (static_cast<float>(from.x) + us[i] * static_cast<float>(from.w)) / static_cast<float>(textureWidth),
                      (static_cast<float>(from.y) + vs[i] * static_cast<float>(from.h)) / static_cast<float>(textureHeight)};
    }
    // A page's picture at its own size, whole pixel for whole pixel: a copy
    // of its place on the page (four corners, not six) lands on the same
    // pixels. Not on SDL's software renderer, which copies by other sums.
    if (sameSize && t.page >= 0 && scaleX_ == 1 && scaleY_ == 1 && !ExactOnly()) {
        const SDL_Rect dest{static_cast<int>(ox) + t.left, static_cast<int>(oy) + t.top, t.width, t.height};
        SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t.texture, color.a);
        Visible(bounds, [&] { SDL_RenderCopy(renderer_, t.texture, &from, &dest); });
        SDL_SetTextureColorMod(t.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.texture, 255);
        return;
    }
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    if (t.page < 0) {
        SDL_SetTextureColorMod(t.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.texture, 255);
        SDL_SetTextureBlendMode(t.texture, t.premultiplied ? PremultipliedBlend() : SDL_BLENDMODE_BLEND);
    }
    constexpr int stride = sizeof(platform::Vertex);
    const auto* base = reinterpret_cast<const char*>(corners);
    Visible(bounds, [&] {
        SDL_RenderGeometryRaw(renderer_, t.texture, reinterpret_cast<const float*>(base + offsetof(platform::Vertex, x)),
                              stride, reinterpret_cast<const SDL_Color*>(base + offsetof(platform::Vertex, color)),
                              stride, reinterpret_cast<const float*>(base + offsetof(platform::Vertex, u)), stride, 4,
                              quad, 6, sizeof(int));
    });
}

bool SdlRenderer::ExactOnly() {
    if (exactOnly_ < 0) {
        SDL_RendererInfo info{};
        exactOnly_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string(info.name) == "software";
    }
    return exactOnly_ == 1;
}

SdlRenderer::ArtTexture* SdlRenderer::FindArtTexture(const platform::DrawGeometry& item, const ArtRequest& request) {
    const float phaseX = request.phaseX, phaseY = request.phaseY;
    const int anchorX = request.anchorX, anchorY = request.anchorY;
    if (artTargets_ < 0) {
        // ARROWDUEL_ART_TEXTURES=0 draws every picture shape by shape, as the
        // game once did: to compare pixels or speed with the textures.
        const char* textures = std::getenv("ARROWDUEL_ART_TEXTURES");
        artTargets_ = SDL_RenderTargetSupported(renderer_) && !(textures && std::string(textures) == "0") ? 1 : 0;
    }
    if (artTargets_ == 0) return nullptr;
    ArtTextures& held = art_[item.art.get()];
    std::vector<ArtTexture>& textures = held.textures;
    const platform::ArtPlace& p = item.place;
    if (held.askedFrame != frame_) {
        held.askedBefore.swap(held.askedNow);
        if (held.askedFrame + 1 != frame_) held.askedBefore.clear();
        held.askedNow.clear();
        held.askedFrame = frame_;
    }
    const std::array<float, 6> asked{p.a, p.b, p.c, p.d, phaseX, phaseY};
    held.askedNow.push_back(asked);
    const bool standing = std::find(held.askedBefore.begin(), held.askedBefore.end(), asked) != held.askedBefore.end();
    ArtTexture* nearest = nullptr;
    ArtTexture* closestPhase = nullptr;
    float nearestDistance = kPhaseStep, closestPhaseDistance = 0;
    std::size_t phaseBytes = 0;
    int otherSizes = 0;
    for (ArtTexture& t : textures) {
        if (t.a == p.a && t.b == p.b && t.c == p.c && t.d == p.d && t.anchorX == anchorX && t.anchorY == anchorY) {
            const float distance = std::max(std::fabs(t.phaseX - phaseX), std::fabs(t.phaseY - phaseY));
            if (distance == 0) return &t;
            phaseBytes += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
            if (!closestPhase || distance < closestPhaseDistance) {
                closestPhase = &t;
                closestPhaseDistance = distance;
            }
            if (distance <= kPhaseStep / 2 && distance < nearestDistance) {
                nearest = &t;
                nearestDistance = distance;
            }
        } else if (frame_ - t.madeFrame < kRecentFrames) {
            ++otherSizes;
        }
    }
    if (ExactOnly()) {
        // A renderer that snaps shapes to its own coarse grid (SDL's
        // software one) would show a near place's edges a pixel off: only
        // a picture standing still, or one at its texture's very size and
        // place, comes from a texture; the rest is drawn shape by shape.
        if (!standing || madeThisFrame_ >= kMostMadePerFrame) return nullptr;
        ArtTexture made;
        if (!MakeArtTexture(item, request, made)) return nullptr;
        ++madeThisFrame_;
        textures.push_back(std::move(made));
        return &textures.back();
    }
    if (nearest && (!standing || madeThisFrame_ >= kMostMadePerFrame)) return nearest;
    // A big picture on the move (the stage as the camera pans) keeps to the
    // places it has textures of, the nearest within half a pixel, until it
    // stands still again.
    if (!nearest && !standing && closestPhase && phaseBytes >= kMostPhaseBytes) return closestPhase;
    // One picture can be shown both still and pulsing (a lane arrow on a
    // card and in a pulsing logo): where it stands still it gets a texture
    // of its own size and place all the same.
    if (!nearest && !standing && (otherSizes >= kMostRecentSizes || frame_ <= held.changingUntil)) {
        held.changingUntil = frame_ + kRecentFrames;
        // Changing size or turn: the whole texture nearest in both.
        if (anchorX != kNotAnchored || anchorY != kNotAnchored) return nullptr;
        ArtTexture* closest = nullptr;
        float closestDistance = 0;
        for (ArtTexture& t : textures) {
            if (t.anchorX != kNotAnchored || t.anchorY != kNotAnchored) continue;
            const float distance =
                std::fabs(t.a - p.a) + std::fabs(t.b - p.b) + std::fabs(t.c - p.c) + std::fabs(t.d - p.d);
            if (!closest || distance < closestDistance) {
                closest = &t;
                closestDistance = distance;
            }
        }
        return closest;
    }
    if (madeThisFrame_ >= kMostMadePerFrame) return nullptr;
    ArtTexture made;
    if (!MakeArtTexture(item, request, made)) return nearest;
    ++madeThisFrame_;
    textures.push_back(std::move(made));
    return &textures.back();
}

bool SdlRenderer::PlaceOnPage(int width, int height, int& page, SDL_Rect& place) {
    if (width > kPageSide || height > kPageSide) return false;
    auto fits = [&](ArtPage& p) {
        if (p.x + width > kPageSide) {  // the next shelf
            p.y += p.shelf;
            p.x = 0;
            p.shelf = 0;
        }
        if (p.y + height > kPageSide) return false;
        place = {p.x, p.y, width, height};
        p.x += width + 1;  // a clear pixel between pictures, for filtering
        p.shelf = std::max(p.shelf, height + 1);
        ++p.live;
        return true;
    };
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].texture && fits(pages_[i])) {
            page = static_cast<int>(i);
            return true;
        }
    if (pageSupport_ == 0) return false;
    const std::size_t pageBytes = std::size_t{kPageSide} * kPageSide * 4;
    if (pages_.size() >= kMostPages || artBytes_ + pageBytes > kMostArtBytes) return false;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kPageSide, kPageSide);
    if (!texture || SDL_SetTextureBlendMode(texture, PremultipliedBlend()) != 0) {
        // Pages hold colours that carry their coverage: without a way to
        // copy those, pictures get textures of their own.
        if (texture) SDL_DestroyTexture(texture);
        pageSupport_ = 0;
        return false;
    }
    pageSupport_ = 1;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    pages_.push_back({texture});
    artBytes_ += pageBytes;
    page = static_cast<int>(pages_.size() - 1);
    return fits(pages_.back());
}

SDL_BlendMode SdlRenderer::PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

bool SdlRenderer::OpaqueOnScreen(const unsigned char* rgba, int width, int left, int top, int height,
                                 const ArtRequest& request) const {
    // The texture's pixels that land inside the screen at the place asked.
    const int x0 = std::max(0, -(request.wholeX + left)), y0 = std::max(0, -(request.wholeY + top));
    const int x1 = std::min(width, screenWidth_ - (request.wholeX + left));
    const int y1 = std::min(height, screenHeight_ - (request.wholeY + top));
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                     3] != 255)
                return false;
    return true;
}

void SdlRenderer::KeepOpaqueCore(const platform::DrawGeometry& item, const ArtRequest& request,
                                 const unsigned char* rgba, int width, int left, int top, int height) {
    // The texture's pixels that land inside the screen at the place asked.
    const int x0 = std::max(0, -(request.wholeX + left)), y0 = std::max(0, -(request.wholeY + top));
    const int x1 = std::min(width, screenWidth_ - (request.wholeX + left));
    const int y1 = std::min(height, screenHeight_ - (request.wholeY + top));
    if (x0 >= x1 || y0 >= y1) return;
    const SDL_Rect core = LargestOpaqueRect(rgba, width, x0, y0, x1, y1);
    if (core.w <= 0 || core.h <= 0) return;
    ArtTextures& held = art_[item.art.get()];
    const platform::ArtPlace& p = item.place;
    held.hasCore = true;
    held.coreAt = {p.a, p.b, p.c, p.d, request.phaseX, request.phaseY};
    held.core = {core.x + left, core.y + top, core.w, core.h};
}

bool SdlRenderer::MakeArtTexture(const platform::DrawGeometry& item, const ArtRequest& request, ArtTexture& out) {
    const float phaseX = request.phaseX, phaseY = request.phaseY;
    const int anchorX = request.anchorX, anchorY = request.anchorY;
    const platform::ArtPlace& p = item.place;
    // The picture turned and sized as on screen, at its phase.
    const platform::ArtPlace at{p.a, p.b, p.c, p.d, phaseX, phaseY};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const platform::Vertex& v : item.art->vertices) {
        const platform::Vertex s = at.Map(v);
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    if (!(x0 <= x1 && y0 <= y1)) return false;
    // Cut at the screen's edge (whole pixel -anchor from the origin's).
    const int left = anchorX != kNotAnchored ? -anchorX : static_cast<int>(std::floor(x0)) - kArtMargin;
    const int top = anchorY != kNotAnchored ? -anchorY : static_cast<int>(std::floor(y0)) - kArtMargin;
    const int width = static_cast<int>(std::ceil(x1)) + kArtMargin - left;
    const int height = static_cast<int>(std::ceil(y1)) + kArtMargin - top;
    if (width <= 0 || height <= 0 || width > kLargestArtSide || height > kLargestArtSide) return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;

    // The shapes blended one over the other onto clear pixels leave colours
    // that carry their coverage (a half-clear shape over nothing keeps half
    // its colour and half its cover): they are copied to the screen as such
    // where the renderer can (on a shared page, or a texture of its own),
    // else turned back to plain colours first.
    platform::DrawGeometry shifted;
    shifted.art = item.art;
    shifted.vertices.push_back({0, 0, engine::Color{}, 0, 0});  // no tint
    // The shapes with texture pixel (0, 0) at output pixel shiftX, shiftY
    // (the origin's whole pixel plus `left`, `top`, less the place on a
    // page). On a scaled output each point is first put where the output
    // puts it, the picture's logical place times the scale, and then moved
    // by whole pixels: its edges fall on the same pixels as there.
    auto drawShapes = [&](int shiftX, int shiftY) {
        if (!request.listed) {
            shifted.place = {p.a, p.b, p.c, p.d, phaseX - static_cast<float>(shiftX - request.wholeX),
                             phaseY - static_cast<float>(shiftY - request.wholeY)};
            DrawArtTriangles(shifted);
            return;
        }
        platform::DrawGeometry listed;
        listed.art = item.art;
        listed.place = request.listed->place;
        listed.vertices.push_back({0, 0, engine::Color{}, 0, 0});
        platform::ArtTriangles(listed, artScratch_);
        for (platform::Vertex& v : artScratch_) {
            v.x = v.x * scaleX_ - static_cast<float>(shiftX);
            v.y = v.y * scaleY_ - static_cast<float>(shiftY);
        }
        constexpr int stride = sizeof(platform::Vertex);
        const auto* base = reinterpret_cast<const char*>(artScratch_.data());
        const auto& indices = item.art->indices;
        SDL_RenderGeometryRaw(renderer_, nullptr, reinterpret_cast<const float*>(base + offsetof(platform::Vertex, x)),
                              stride, reinterpret_cast<const SDL_Color*>(base + offsetof(platform::Vertex, color)),
                              stride, nullptr, 0, static_cast<int>(artScratch_.size()),
                              indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()),
                              sizeof(int));
    };
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    int page = -1;
    SDL_Rect place{};
    bool opaque = false;
    if (!request.checkOpaque && anchorX == kNotAnchored && anchorY == kNotAnchored &&
        PlaceOnPage(width, height, page, place)) {
        SDL_SetRenderTarget(renderer_, pages_[static_cast<std::size_t>(page)].texture);
        SDL_RenderSetClipRect(renderer_, &place);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &place);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        drawShapes(request.wholeX + left - place.x, request.wholeY + top - place.y);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, previous);
        out.texture = pages_[static_cast<std::size_t>(page)].texture;
        out.page = page;
        out.place = place;
        out.premultiplied = true;
    } else {
        if (artBytes_ + bytes > kMostArtBytes) return false;
        SDL_Texture* target =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!target) return false;
        if (SDL_SetRenderTarget(renderer_, target) != 0) {
            SDL_DestroyTexture(target);
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        drawShapes(request.wholeX + left, request.wholeY + top);
        SDL_Texture* texture = nullptr;
        bool isPremultiplied = false;
        if (SDL_SetTextureBlendMode(target, PremultipliedBlend()) == 0) {
            texture = target;
            isPremultiplied = true;
            if (request.checkOpaque) {
                pixelScratch_.resize(bytes);
                if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixelScratch_.data(),
                                         width * 4) == 0) {
                    opaque = OpaqueOnScreen(pixelScratch_.data(), width, left, top, height, request);
                    KeepOpaqueCore(item, request, pixelScratch_.data(), width, left, top, height);
                }
            }
        } else {
            pixelScratch_.resize(bytes);
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixelScratch_.data(), width * 4) ==
                0) {
                opaque = request.checkOpaque && OpaqueOnScreen(pixelScratch_.data(), width, left, top, height, request);
                if (request.checkOpaque) KeepOpaqueCore(item, request, pixelScratch_.data(), width, left, top, height);
                for (std::size_t i = 0; i < bytes; i += 4) {
                    const unsigned alpha = pixelScratch_[i + 3];
                    if (alpha == 0 || alpha == 255) continue;
                    for (int c = 0; c < 3; ++c)
                        pixelScratch_[i + c] = static_cast<unsigned char>(
                            std::min(255u, (pixelScratch_[i + c] * 255u + alpha / 2) / alpha));
                }
                texture =
                    SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
                if (texture) {
                    SDL_UpdateTexture(texture, nullptr, pixelScratch_.data(), width * 4);
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                }
            }
            SDL_DestroyTexture(target);
        }
        SDL_SetRenderTarget(renderer_, previous);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (!texture) return false;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        out.texture = texture;
        out.premultiplied = isPremultiplied;
        artBytes_ += bytes;
    }
    out.art = item.art;
    out.a = p.a, out.b = p.b, out.c = p.c, out.d = p.d;
    out.phaseX = phaseX, out.phaseY = phaseY;
    out.anchorX = anchorX, out.anchorY = anchorY;
    out.left = left, out.top = top, out.width = width, out.height = height;
    out.opaqueThere = opaque;
    out.opaqueX = request.wholeX, out.opaqueY = request.wholeY;
    out.madeFrame = out.lastFrame = frame_;
    ++artMade_;
    return true;
}

void SdlRenderer::DropUnusedArt() {
    for (auto it = art_.begin(); it != art_.end();) {
        std::vector<ArtTexture>& textures = it->second.textures;
        for (std::size_t i = 0; i < textures.size();) {
            ArtTexture& t = textures[i];
            if (frame_ - t.lastFrame > kUnusedFrames) {
                if (t.page >= 0) {
                    // A page is used afresh once none of its pictures is left.
                    ArtPage& page = pages_[static_cast<std::size_t>(t.page)];
                    if (--page.live == 0) page.x = page.y = page.shelf = 0;
                } else {
                    SDL_DestroyTexture(t.texture);
                    artBytes_ -= static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
                }
                t = std::move(textures.back());
                textures.pop_back();
            } else {
                ++i;
            }
        }
        // A picture's record (what it was asked for, whether it is
        // see-through) goes once it has not been drawn for a while.
        it = textures.empty() && frame_ - it->second.askedFrame > kUnusedFrames ? art_.erase(it) : std::next(it);
    }
}

SdlRenderer::ArtFigures SdlRenderer::ArtStats() const {
    ArtFigures f;
    for (const auto& [art, held] : art_) f.textures += held.textures.size();
    f.bytes = artBytes_;
    f.made = artMade_;
    f.copied = artCopied_;
    f.drawn = artDrawn_;
    f.hidden = hiddenItems_;
    f.drawnAround = drawnAround_;
    return f;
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
                // Drawn at its own size on whole pixels: a nearest-pixel
                // read gives the same pixels as a filtered one, for less.
                SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeNearest);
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
    Visible(dest, [&] { SDL_RenderCopyF(renderer_, cached->texture, nullptr, &dest); });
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
