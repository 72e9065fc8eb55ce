// moregames: makes what the more-games list shipped with the game points
// to, from the list itself:  moregames CONTENT_DIR/MoreGames
// reads games.json there and writes, for each of our games on it,
//   - its icon (IconUrl, under icons/), drawn here from a few shapes;
//   - its page (Link, under pages/), from the one page template below.
//
// Each icon is 128 x 128 pixels, drawn with soft edges: a point's colour is
// the blend of the shapes that cover it, sampled four times per pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <simdjson.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 128;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }

// A picture: the colour at a point of the unit square (y down).
using Picture = std::function<Rgb(float x, float y)>;

bool InRoundedSquare(float x, float y, float r) {
    float dx = std::max(std::fabs(x - 0.5f) - (0.5f - r), 0.0f);
    float dy = std::max(std::fabs(y - 0.5f) - (0.5f - r), 0.0f);
    return dx * dx + dy * dy <= r * r;
}

// Whether p lies in the triangle a, b, c.
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [](float x1, float y1, float x2, float y2, float x3, float y3) {
        return (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
    };
    float d1 = side(px, py, ax, ay, bx, by), d2 = side(px, py, bx, by, cx, cy), d3 = side(px, py, cx, cy, ax, ay);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Lane Runner: four lanes running into the distance, an arrow on the third.
Rgb LaneRunner(float x, float y) {
    Rgb c = Mix(Hex(0x1b1f4b), Hex(0x3a2a7a), y);
    const Rgb lanes[4] = {Hex(0xc24b99), Hex(0x00d7e8), Hex(0x12d905), Hex(0xf9393f)};
    for (int i = 0; i < 4; ++i) {
        float centre = 0.2f + 0.2f * i;
        if (std::fabs(x - centre) < 0.07f) c = Mix(c, lanes[i], 0.35f);
    }
    if (InTriangle(x, y, 0.6f, 0.22f, 0.46f, 0.42f, 0.74f, 0.42f) ||
        (std::fabs(x - 0.6f) < 0.05f && y >= 0.42f && y < 0.6f))
        c = lanes[2];
    if (y > 0.74f && y < 0.8f) c = Hex(0xffffff);
    return c;
}

// Beat Garden: flowers that open on the beat over a green field.
Rgb BeatGarden(float x, float y) {
    Rgb c = Mix(Hex(0x9be15d), Hex(0x2f8f46), y);
    const float flowers[3][3] = {{0.3f, 0.4f, 0.14f}, {0.68f, 0.32f, 0.11f}, {0.55f, 0.7f, 0.16f}};
    const Rgb petals[3] = {Hex(0xffd23f), Hex(0xff6f91), Hex(0xf9f871)};
    for (int i = 0; i < 3; ++i) {
        float dx = x - flowers[i][0], dy = y - flowers[i][1];
        float d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        float edge = flowers[i][2] * (0.75f + 0.25f * std::cos(5 * a));
        if (d < edge) c = petals[i];
        if (d < flowers[i][2] * 0.3f) c = Hex(0x6b3e26);
    }
    return c;
}

// Echo Drift: rings spreading over a night sea.
Rgb EchoDrift(float x, float y) {
    Rgb c = Mix(Hex(0x0f2027), Hex(0x2c5364), y);
    float dx = x - 0.5f, dy = y - 0.55f;
    float d = std::sqrt(dx * dx + dy * dy);
    for (int ring = 1; ring <= 4; ++ring)
        if (std::fabs(d - 0.09f * ring) < 0.018f) c = Mix(c, Hex(0x9fe2ff), 1.0f - 0.18f * ring);
    if (d < 0.04f) c = Hex(0xffffff);
    return c;
}

bool Write(const std::filesystem::path& file, const Picture& picture) {
    const bool jpeg = file.extension() == ".jpg";
    // Where the corners are cut: transparent in a PNG; a JPEG keeps no
    // alpha, so there the corners take the dark of the menus' cards.
    const Rgb under = Hex(0x1b1f3b);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* px = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    float u = (x + 0.25f + 0.5f * sx) / kSide, v = (y + 0.25f + 0.5f * sy) / kSide;
                    if (!InRoundedSquare(u, v, 0.18f)) continue;
                    Rgb c = picture(u, v);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1;
                }
            unsigned char* p = px + y * s->pitch + x * 4;
            float cover = a / 4;
            // A PNG keeps the colour and its cover apart; a JPEG has the
            // colour laid over what is behind the cut corner.
            auto channel = [&](float sum, float behind) {
                float colour = a > 0 ? sum / a : behind;
                return static_cast<unsigned char>(std::lround(255 * (jpeg ? colour * cover + behind * (1 - cover) : colour)));
            };
            p[0] = channel(r, under.r);
            p[1] = channel(g, under.g);
            p[2] = channel(b, under.b);
            p[3] = static_cast<unsigned char>(std::lround(255 * (jpeg ? 1 : cover)));
        }
    int status = jpeg ? IMG_SaveJPG(s, file.c_str(), 90) : IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return status == 0;
}

// The page a game's link opens: its icon, its name and its line.
constexpr const char* kPageTemplate = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{name} - from the makers of Arrow Duel</title>
<style>
  body { font-family: sans-serif; background: #1b1f3b; color: #f4f4f8; margin: 0; padding: 2em; text-align: center; }
  img { width: 128px; height: 128px; }
  p { max-width: 30em; margin: 1em auto; line-height: 1.5; }
</style>
</head>
<body>
<img src="../{icon}" alt="">
<h1>{name}</h1>
<p>{description}</p>
<p>Coming soon from the makers of Arrow Duel.</p>
</body>
</html>
)";

std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Page(const std::map<std::string, std::string>& fields) {
    std::string page = kPageTemplate;
    for (const auto& [key, value] : fields) {
        const std::string mark = "{" + key + "}", text = EscapeHtml(value);
        for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + text.size()))
            page.replace(at, mark.size(), text);
    }
    return page;
}

struct Listed {
    std::string name, description, iconUrl, link;
};

// A file the list names under `folder`: "folder/name.ext" with a plain name
// (letters, digits, '-' and '_') and one of the endings given; empty when not.
std::string FileIn(const std::string& url, const std::string& folder, const std::vector<std::string>& endings) {
    if (url.rfind(folder + "/", 0) != 0) return "";
    const std::string file = url.substr(folder.size() + 1);
    const size_t dot = file.rfind('.');
    if (dot == 0 || dot == std::string::npos) return "";
    for (size_t i = 0; i < dot; ++i) {
        const char c = file[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return "";
    }
    for (const auto& ending : endings)
        if (file.substr(dot) == ending) return file;
    return "";
}

bool ReadList(const std::filesystem::path& file, std::vector<Listed>& games, std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto failed = parser.load(file.string()).get(root)) {
        error = simdjson::error_message(failed);
        return false;
    }
    simdjson::dom::array list;
    if (root.get_array().get(list)) {
        error = "the list is not an array";
        return false;
    }
    for (simdjson::dom::element entry : list) {
        Listed game;
        std::string_view name, description, icon, link;
        if (entry["Name"].get(name) || entry["Description"].get(description) || entry["IconUrl"].get(icon) ||
            entry["Link"].get(link)) {
            error = "a game without a text Name, Description, IconUrl and Link";
            return false;
        }
        games.push_back({std::string(name), std::string(description), std::string(icon), std::string(link)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: moregames MOREGAMES_DIR   (reads games.json there, writes icons/ and pages/)\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::vector<Listed> games;
    std::string error;
    if (!ReadList(dir / "games.json", games, error)) {
        std::fprintf(stderr, "moregames: %s: %s\n", (dir / "games.json").c_str(), error.c_str());
        return 1;
    }
    const std::map<std::string, Picture> pictures = {
        {"lane-runner", LaneRunner}, {"beat-garden", BeatGarden}, {"echo-drift", EchoDrift}};
    std::filesystem::create_directories(dir / "icons");
    std::filesystem::create_directories(dir / "pages");
    for (const Listed& game : games) {
        const std::string icon = FileIn(game.iconUrl, "icons", {".png", ".jpg"});
        const std::string page = FileIn(game.link, "pages", {".html"});
        const auto picture = icon.empty() ? pictures.end() : pictures.find(icon.substr(0, icon.rfind('.')));
        if (page.empty() || picture == pictures.end()) {
            std::fprintf(stderr, "moregames: %s is not one of ours: its icon and page cannot be made here\n",
                         game.name.c_str());
            return 1;
        }
        const std::filesystem::path iconFile = dir / "icons" / icon, pageFile = dir / "pages" / page;
        if (!Write(iconFile, picture->second)) {
            std::fprintf(stderr, "moregames: cannot write %s: %s\n", iconFile.c_str(), SDL_GetError());
            return 1;
        }
        std::printf("%s\n", iconFile.c_str());
        std::ofstream out(pageFile, std::ios::binary);
        out << Page({{"name", game.name}, {"description", game.description}, {"icon", game.iconUrl}});
        if (!out.flush()) {
            std::fprintf(stderr, "moregames: cannot write %s\n", pageFile.c_str());
            return 1;
        }
        std::printf("%s\n", pageFile.c_str());
    }
    return 0;
}
