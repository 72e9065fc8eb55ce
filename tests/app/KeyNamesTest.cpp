// A script's key names against SDL2's own lookup: a name reads as the key
// that SDL2 gives for it and that the window then hands the game, for every
// name SDL2 gives a key, every name in the table, and every short string.
#include "app/KeyNames.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "backends/sdl/EventRouter.h"

namespace {

using app::KeyNamed;
using engine::Key;

// What the script made of the name when it asked SDL2.
app::NamedKey SdlNamed(const std::string& name) {
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) return {};
    return {true, sdl::EngineKey(code)};
}

// Counts the names read otherwise than SDL2 reads them (the first few said).
struct Compare {
    int mismatches = 0;
    void operator()(const std::string& name) {
        const app::NamedKey ours = KeyNamed(name), sdl = SdlNamed(name);
        if (ours.exists == sdl.exists && ours.key == sdl.key) return;
        if (++mismatches <= 5) {
            std::string bytes;
            for (unsigned char c : name) bytes += std::to_string(c) + " ";
            ADD_FAILURE() << "\"" << name << "\" (bytes " << bytes << "): ours " << ours.exists << "/"
                          << (ours.key ? std::string(engine::KeyName(*ours.key)) : "none") << ", SDL's " << sdl.exists
                          << "/" << (sdl.key ? std::string(engine::KeyName(*sdl.key)) : "none");
        }
    }
};

TEST(KeyNames, EveryNameSdlGivesAKeyReadsAsSdlReadsIt) {
    Compare compare;
    int named = 0;
    auto check = [&](SDL_Keycode code) {
        const std::string name = SDL_GetKeyName(code);
        if (name.empty()) return;
        ++named;
        EXPECT_TRUE(KeyNamed(name).exists) << name;
        compare(name);
    };
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        check(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode)));
    // The keys that type a character have that character's code.
    for (SDL_Keycode code = 1; code <= 0x10FFFF; ++code) check(code);
    EXPECT_EQ(compare.mismatches, 0);
    EXPECT_GT(named, 0x10000);
}

TEST(KeyNames, EveryNameInTheTableIsOneSdlAcceptsInAnyCase) {
    Compare compare;
    for (std::string_view spelled : app::SpelledKeyNames()) {
        std::string name(spelled), lower, upper;
        EXPECT_NE(SDL_GetKeyFromName(name.c_str()), SDLK_UNKNOWN) << name;
        for (char c : name) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        for (const std::string& n : {name, lower, upper}) {
            EXPECT_TRUE(KeyNamed(n).exists) << n;
            compare(n);
        }
    }
    EXPECT_EQ(compare.mismatches, 0);
}

TEST(KeyNames, EveryStringOfAFewBytesReadsAsSdlReadsIt) {
    Compare compare;
    for (int a = 1; a < 256; ++a) {
        compare(std::string(1, static_cast<char>(a)));
        for (int b = 1; b < 256; ++b) compare({static_cast<char>(a), static_cast<char>(b)});
    }
    // Three bytes led by one that starts a character of three (or four).
    for (int a = 0xE0; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
            for (int c = 1; c < 256; ++c) compare({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
    // Four, with the middle bytes that can make a character below 0x80.
    for (int a = 0xC0; a < 256; ++a)
        for (int b : {0x01, 0x40, 0x80, 0x81, 0xC0})
            for (int c : {0x01, 0x40, 0x41, 0x80, 0x81, 0xC1})
                for (int d = 1; d < 256; ++d)
                    compare({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
    // Longer names that are no key.
    for (const char* name : {"Lefty", "Left ", " Left", "Keypad", "AC  Back", "Escape\xC3\xA9"}) compare(name);
    EXPECT_EQ(compare.mismatches, 0);
}

TEST(KeyNames, NamesAPlayerWrites) {
    struct Case {
        const char* name;
        bool exists;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Left", true, Key::Left},        {"left", true, Key::Left},        {"RETURN", true, Key::Enter},
        {"Keypad Enter", true, Key::Enter}, {"AC Back", true, Key::Escape}, {"escape", true, Key::Escape},
        {"p", true, Key::P},              {"D", true, Key::D},              {"7", true, Key::Num7},
        {";", true, Key::Semicolon},      {"Space", true, Key::Space},      {"F11", true, Key::F11},
        {"`", true, Key::Grave},
        // Keys the game does not listen to: pressed, and nothing happens.
        {"Left Shift", true, std::nullopt}, {"F12", true, std::nullopt},
        {"\xC3\xA9", true, std::nullopt},
        // No key.
        {"", false, std::nullopt},        {"Lefty", false, std::nullopt},   {"Enter", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const app::NamedKey named = KeyNamed(c.name);
        EXPECT_EQ(named.exists, c.exists) << c.name;
        EXPECT_EQ(named.key, c.key) << c.name;
    }
}

}  // namespace
