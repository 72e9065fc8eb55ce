#include "app/KeyNames.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace app {

namespace {

using engine::Key;

// SDL2's names of the keys the game listens to, other than single characters.
constexpr std::pair<std::string_view, Key> kGameKeyNames[] = {
    {"Return", Key::Enter}, {"Keypad Enter", Key::Enter}, {"Escape", Key::Escape},
    {"AC Back", Key::Escape},  // a phone's back key
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab}, {"Space", Key::Space}, {"F11", Key::F11},
    {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
};

// SDL2's names of the keys the game does not listen to.
constexpr std::string_view kOtherKeyNames[] = {
    "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F12", "PrintScreen", "ScrollLock",
    "Pause", "Insert", "Home", "PageUp", "Delete", "End", "PageDown", "Numlock", "Keypad /", "Keypad *",
    "Keypad -", "Keypad +", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7",
    "Keypad 8", "Keypad 9", "Keypad 0", "Keypad .", "Application", "Power", "Keypad =", "F13", "F14", "F15",
    "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24", "Execute", "Help", "Menu", "Select", "Stop",
    "Again", "Undo", "Cut", "Copy", "Paste", "Find", "Mute", "VolumeUp", "VolumeDown", "Keypad ,",
    "Keypad = (AS400)", "AltErase", "SysReq", "Cancel", "Clear", "Prior", "Separator", "Out", "Oper",
    "Clear / Again", "CrSel", "ExSel", "Keypad 00", "Keypad 000", "ThousandsSeparator", "DecimalSeparator",
    "CurrencyUnit", "CurrencySubUnit", "Keypad (", "Keypad )", "Keypad {", "Keypad }", "Keypad Tab",
    "Keypad Backspace", "Keypad A", "Keypad B", "Keypad C", "Keypad D", "Keypad E", "Keypad F", "Keypad XOR",
    "Keypad ^", "Keypad %", "Keypad <", "Keypad >", "Keypad &", "Keypad &&", "Keypad |", "Keypad ||",
    "Keypad :", "Keypad #", "Keypad Space", "Keypad @", "Keypad !", "Keypad MemStore", "Keypad MemRecall",
    "Keypad MemClear", "Keypad MemAdd", "Keypad MemSubtract", "Keypad MemMultiply", "Keypad MemDivide",
    "Keypad +/-", "Keypad Clear", "Keypad ClearEntry", "Keypad Binary", "Keypad Octal", "Keypad Decimal",
    "Keypad Hexadecimal", "Left Ctrl", "Left Shift", "Left Alt", "Left GUI", "Right Ctrl", "Right Shift",
    "Right Alt", "Right GUI", "ModeSwitch", "AudioNext", "AudioPrev", "AudioStop", "AudioPlay", "AudioMute",
    "MediaSelect", "WWW", "Mail", "Calculator", "Computer", "AC Search", "AC Home", "AC Forward", "AC Stop",
    "AC Refresh", "AC Bookmarks", "BrightnessDown", "BrightnessUp", "DisplaySwitch", "KBDIllumToggle",
    "KBDIllumDown", "KBDIllumUp", "Eject", "Sleep", "App1", "App2", "AudioRewind", "AudioFastForward",
    "SoftLeft", "SoftRight", "Call", "EndCall",
};

bool SameLetters(std::string_view a, std::string_view b) {  // ASCII letters in any case, as SDL2 compares names
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The game's key for SDL2's key code `c` of a key that types a character
// (its letters' codes are the small letters).
std::optional<Key> CharacterKey(char32_t c) {
    switch (c) {
        case ' ': return Key::Space;
        case '\r': return Key::Enter;
        case 0x1B: return Key::Escape;
        case '\b': return Key::Backspace;
        case '\t': return Key::Tab;
        case ',': return Key::Comma;
        case '.': return Key::Period;
        case '/': return Key::Slash;
        case ';': return Key::Semicolon;
        case '\'': return Key::Quote;
        case '[': return Key::LeftBracket;
        case ']': return Key::RightBracket;
        case '-': return Key::Minus;
        case '=': return Key::Equals;
        case '`': return Key::Grave;
        default: break;
    }
    if (c >= 'a' && c <= 'z') return engine::KeyFromName(std::string(1, static_cast<char>(c - 'a' + 'A')));
    if (c >= '0' && c <= '9') return engine::KeyFromName(std::string(1, static_cast<char>(c)));
    return std::nullopt;
}

}  // namespace

NamedKey KeyNamed(std::string_view name) {
    name = name.substr(0, name.find('\0'));  // SDL2 reads the name as a C string
    if (name.empty()) return {};
    // One character is the key code of that character: one byte below 0xC0
    // (a capital letter is its small one), or the bytes of one UTF-8
    // character (its first byte says how many), taken as SDL2 takes them:
    // unchecked, and as they come (a capital so written is no letter key).
    const auto first = static_cast<unsigned char>(name[0]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(name[i]) & 0x3F); };
    if (length > 1) {
        if (name.size() != length) return {};
        char32_t c = first & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (std::size_t i = 1; i < length; ++i) c = c << 6 | byte(i);
        if (c == 0) return {};  // no key has code 0
        return {true, CharacterKey(c)};
    }
    if (name.size() == 1) return {true, CharacterKey(first >= 'A' && first <= 'Z' ? first - 'A' + 'a' : first)};
    for (const auto& [spelled, key] : kGameKeyNames)
        if (SameLetters(name, spelled)) return {true, key};
    for (std::string_view spelled : kOtherKeyNames)
        if (SameLetters(name, spelled)) return {true, std::nullopt};
    return {};
}

std::vector<std::string_view> SpelledKeyNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : kGameKeyNames) names.push_back(entry.first);
    names.insert(names.end(), std::begin(kOtherKeyNames), std::end(kOtherKeyNames));
    return names;
}

}  // namespace app
