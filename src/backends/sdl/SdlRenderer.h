#pragma once
// Draws the engine's DrawList with an SDL_Renderer: triangles through
// SDL_RenderGeometry, text through SDL2_ttf with DejaVu Sans, pictures
// through SDL2_image. A vector picture that stands still or only moves is
// drawn once into a texture at its size and turn on screen (in the output's
// own pixels, whatever the window's size) and from then on copied (see
// ArtCache). What lies wholly under an opaque picture drawn later in the
// frame is not filled (see Hidden). Works on a window's renderer and on a
// software renderer drawing into a surface (screenshots, golden-image tests).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL_blendmode.h>
#include <SDL_rect.h>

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

    // What the art cache holds and did (for tests and tools).
    struct ArtFigures {
        std::size_t textures = 0;       // held now
        std::size_t bytes = 0;          // their pixels
        long made = 0;                  // made since the start
        long copied = 0, drawn = 0;     // art items of the last frame: from a texture, shape by shape
        // Items of the last frame under an opaque picture drawn after them:
        // wholly (not drawn at all), in part (drawn only around it).
        long hidden = 0, drawnAround = 0;
    };
    ArtFigures ArtStats() const;
    // Whether only pictures standing still come from textures (at their
    // exact place): by default on SDL's software renderer, whose coarse
    // grid would show a near place a pixel off, and not on others.
    void SetArtExactOnly(bool exact) { exactOnly_ = exact ? 1 : 0; }

    // How a text item is laid out when drawn: the font size it is drawn at,
    // the size of what is drawn, and whether it had to be cut ("...").
    struct TextLayout {
        int pixelSize = 0;
        int width = 0, height = 0;
        bool cut = false;
    };
    TextLayout LayOut(const platform::DrawText& text);

    // Whether `indices` are triangles that tile the shape of the corners `v`
    // in turn round a strictly convex shape, all of one opaque colour: such
    // a shape may be drawn by other triangles of the same corners. And the
    // triangles of such a shape in bands from its top corner down.
    static bool FlatConvexFan(const std::vector<platform::Vertex>& v, const std::vector<int>& indices);
    static void SweepIndices(const std::vector<platform::Vertex>& v, std::vector<int>& out);

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };
    using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, size, bold, wrap width, align

    // A picture's texture at one size and turn on screen: the picture drawn
    // with its origin `phaseX`, `phaseY` pixels (0..1) past a pixel's
    // corner; texture pixel (0, 0) lies `left`, `top` whole pixels from that
    // corner. A picture reaching past the screen's left or top edge is cut
    // there, as drawing it on the screen cuts it: its texture is for that
    // whole-pixel place only (`anchorX`, `anchorY`; else kNotAnchored).
    static constexpr int kNotAnchored = -2147483647 - 1;
    struct ArtTexture {
        std::shared_ptr<const platform::Art> art;
        float a, b, c, d, phaseX, phaseY;
        int anchorX = kNotAnchored, anchorY = kNotAnchored;
        SDL_Texture* texture = nullptr;  // its own, or its page's
        int page = -1;                   // on a shared page: which, and where
        SDL_Rect place{};
        bool premultiplied = false;      // colours carry their coverage
        // Every pixel of it that lands on the screen at whole-pixel place
        // opaqueX, opaqueY is opaque: drawn there, it needs no blending.
        bool opaqueThere = false;
        int opaqueX = 0, opaqueY = 0;
        int left = 0, top = 0, width = 0, height = 0;
        std::uint64_t madeFrame = 0, lastFrame = 0;
    };

    void DrawGeometry(const platform::DrawGeometry& geometry);
    void DrawArt(const platform::DrawGeometry& item);
    // `toScreen`: a picture whose shapes are all opaque is drawn there
    // without blending (the same pixels, less work).
    void DrawArtTriangles(const platform::DrawGeometry& item, bool toScreen = false);
    // `given`: the item as listed (logical pixels), `item` in output pixels;
    // `bounds` its logical bounds.
    void DrawArtQuad(const platform::DrawGeometry& item, const ArtTexture& texture, bool sameSize,
                     const platform::DrawGeometry& given, const SDL_FRect& bounds);
    static engine::Color Faded(engine::Color tint);
    static SDL_BlendMode PremultipliedBlend();
    bool PlaceOnPage(int width, int height, int& page, SDL_Rect& place);
    bool ExactOnly();
    // `checkOpaque`: a texture of its own, told whether it is opaque where
    // it lands at whole-pixel place wholeX, wholeY.
    struct ArtRequest {
        float phaseX, phaseY;
        int anchorX, anchorY, wholeX, wholeY;
        bool checkOpaque;
        // On a scaled output: the item as listed, in logical pixels.
        const platform::DrawGeometry* listed = nullptr;
    };
    ArtTexture* FindArtTexture(const platform::DrawGeometry& item, const ArtRequest& request);
    bool MakeArtTexture(const platform::DrawGeometry& item, const ArtRequest& request, ArtTexture& out);
    bool OpaqueOnScreen(const unsigned char* rgba, int width, int left, int top, int height, const ArtRequest& request) const;
    // Keeps where a picture's texture, read back, is opaque on the screen.
    void KeepOpaqueCore(const platform::DrawGeometry& item, const ArtRequest& request, const unsigned char* rgba,
                        int width, int left, int top, int height);
    void DropUnusedArt();
    // The screen's rectangle (logical pixels) that an item covers with
    // opaque pixels, as far as is known: a plain opaque rectangle, or a
    // picture whose texture at this very size and place was read back.
    // Empty if none.
    SDL_Rect OpaqueArea(const platform::DrawGeometry& item);
    // An untextured rectangle on the axes, four corners in turn round it,
    // all of one colour.
    static bool PlainRect(const platform::DrawGeometry& item);
    // Whether an item with these bounds (logical pixels) is drawn a strip
    // at a time round the hidden rectangle.
    bool InStrips(const SDL_FRect& bounds) const;
    // Runs `draw` (one item's drawing calls, covering `bounds` in logical
    // pixels) with the part of the screen hidden under a later opaque item
    // left out: not at all when the bounds lie wholly inside it, else once
    // per strip of the screen around it that the bounds reach.
    template <class Calls>
    void Visible(const SDL_FRect& bounds, Calls&& draw);
    // An output-pixel rectangle (relative to the game's area) as the
    // logical one that lands on exactly those pixels.
    SDL_FRect ToLogical(const SDL_Rect& output) const;
    // While an item is drawn a strip at a time: the indices of its
    // triangles (`indices`, or else `v` three by three) that reach the
    // strip (logical pixels). Null when it is drawn whole.
    const std::vector<int>* TrianglesInStrip(const std::vector<platform::Vertex>& v, const std::vector<int>& indices);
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
    // Art textures by picture (a few each: its sizes, turns and phases).
    struct ArtTextures {
        std::vector<ArtTexture> textures;
        std::uint64_t changingUntil = 0;  // up to this frame its size or turn keeps changing
        bool seeThrough = false;          // a big, simple picture found not to be opaque
        // The places it was asked for in the last frame drawn and in this
        // one: a picture asked for at the very place of the last frame
        // stands still, and gets a texture of its own exact place.
        std::vector<std::array<float, 6>> askedBefore, askedNow;
        std::uint64_t askedFrame = 0;
        // Where it is opaque for sure, known from a texture read back: at
        // size and turn a..d with its origin at phase (output pixels),
        // `core` relative to the origin's whole pixel.
        bool hasCore = false;
        std::array<float, 6> coreAt{};
        SDL_Rect core{};
    };
    std::map<const platform::Art*, ArtTextures> art_;
    static constexpr int kPageSide = 2048;
    struct ArtPage {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, shelf = 0;  // where the next picture goes: shelves filled left to right
        int live = 0;                 // pictures on it
    };
    std::vector<ArtPage> pages_;
    int pageSupport_ = -1;  // -1 not tried yet
    int exactOnly_ = -1;    // -1 not asked yet
    std::size_t artBytes_ = 0;
    long artMade_ = 0, artCopied_ = 0, artDrawn_ = 0, madeThisFrame_ = 0;
    int listWidth_ = 0, listHeight_ = 0;
    // The output's pixels per logical pixel, and the game's area in output
    // pixels: pictures are drawn into textures at the output's own scale.
    float scaleX_ = 1, scaleY_ = 1;
    int screenWidth_ = 0, screenHeight_ = 0;
    // Per item of the list being drawn: the logical rectangle hidden under
    // an opaque item after it (empty: none), and the one for the item now.
    std::vector<SDL_Rect> hiddenUnder_;
    SDL_Rect hidden_{};
    long hiddenItems_ = 0, drawnAround_ = 0;
    const SDL_FRect* strip_ = nullptr;  // the strip being drawn, if any
    std::vector<int> stripIndices_, bandIndices_;
    const std::vector<int>* artShape_ = nullptr;  // a picture's triangles as drawn on screen, if not its own
    // The triangles of the item about to be drawn a strip at a time, if it
    // is drawn shape by shape: its strips are laid to send fewer of them.
    const std::pair<const std::vector<platform::Vertex>*, const std::vector<int>*>* stripMesh_ = nullptr;
    int artTargets_ = -1;  // -1 not asked yet; 0 the renderer draws into no textures
    std::vector<platform::Vertex> artScratch_;
    std::vector<unsigned char> pixelScratch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdl
