/*
 * Overrides the game's settings from a JSON file of named groups. ReadSettingsFile loads the text
 * and hands it to ReadSettings, which looks up each entry in the table built by Fields and lets
 * Assign check its kind and range before writing it. All writes go to a copy that replaces the
 * caller's settings only at the end, so text that is not a JSON object changes nothing. A single
 * bad entry is reported and skipped while the others still apply.
 */
#include "data/Settings.h"

#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <variant>

#include "data/JsonFields.h"
#include "data/SceneNames.h"
#include "platform/FileLimits.h"

namespace data {
namespace {

using FieldPtr = std::variant<std::string*, double*, int*>;

// Ties a group and name in the JSON to the variable it sets; the pointer's type decides which kind
// of value is accepted. The bounds are inclusive and matter only for numbers. A number field
// listed without them would accept nothing but 0.
struct Field {
    const char* group;
    const char* name;
    FieldPtr target;
    double low = 0, high = 0;  // the numbers a number field accepts
};

// Seconds of a wait or a countdown: up to a day.
constexpr double kDay = 86400;

// Every overridable field, by group and name.
std::vector<Field> Fields(Settings& s) {
    // The entries point into `s`, so the table is valid only while that object lives and stays in
    // place. A new setting can be read from the file only once it has a row here, and the bounds
    // of an int field must fit an int, since Assign casts after checking them.
    return {
        {"ads", "appKey", &s.ads.appKey},
        {"ads", "rewardedVideoPlacement", &s.ads.rewardedVideoPlacement},
        {"ads", "offerwallPlacement", &s.ads.offerwallPlacement},
        {"ads", "interstitialPlacement", &s.ads.interstitialPlacement},
        {"ads", "bannerPlacement", &s.ads.bannerPlacement},
        {"ads", "bannerPosition", &s.ads.bannerPosition},
        {"ads", "startupTimeoutSeconds", &s.ads.startupTimeoutSeconds, 0, 600},
        {"ads", "rewardedVideoSeconds", &s.ads.rewardedVideoSeconds, 0.1, 600},
        {"ads", "interstitialClosableAfterSeconds", &s.ads.interstitialClosableAfterSeconds, 0, 600},
        {"ads", "interstitialMinIntervalSeconds", &s.ads.interstitialMinIntervalSeconds, 0, kDay},
        {"ads", "interstitialFirstAfterSeconds", &s.ads.interstitialFirstAfterSeconds, 0, kDay},
        {"ads", "offerTaskSeconds", &s.ads.offerTaskSeconds, 0.1, 600},
        {"consent", "nextScene", &s.consent.nextScene},
        {"consent", "privacyPolicyLink", &s.consent.privacyPolicyLink},
        {"attribution", "sdkKey", &s.attribution.sdkKey},
        {"push", "appId", &s.push.appId},
        {"rating", "minEvents", &s.rating.minEvents, 0, 1000000},
        {"rating", "minDaysBetween", &s.rating.minDaysBetween, 0, 36500},
        {"rating", "storeAddress", &s.rating.storeAddress},
        {"app", "packageId", &s.app.packageId},
        {"moreGames", "serverUrl", &s.moreGames.serverUrl},
        {"moreGames", "connectTimeoutMs", &s.moreGames.connectTimeoutMs, 1, 600000},
        {"moreGames", "listTimeoutMs", &s.moreGames.listTimeoutMs, 1, 600000},
        {"moreGames", "iconTimeoutMs", &s.moreGames.iconTimeoutMs, 1, 600000},
        {"moreGames", "maxListBytes", &s.moreGames.maxListBytes, 1, 64 << 20},
        {"moreGames", "maxIconBytes", &s.moreGames.maxIconBytes, 1, 64 << 20},
        {"moreGames", "maxIconSide", &s.moreGames.maxIconSide, 1, 8192},
        {"moreGames", "maxRedirects", &s.moreGames.maxRedirects, 0, 20},
        {"moreGames", "maxGames", &s.moreGames.maxGames, 1, 1000},
    };
}

// Up to 15 significant digits without trailing zeros, so messages show 0.1 and 600000 rather than
// 0.100000 and 600000.000000.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string FieldValue(const FieldPtr& target) {
    if (auto* text = std::get_if<std::string*>(&target)) return "\"" + **text + "\"";
    if (auto* d = std::get_if<double*>(&target)) return Number(**d);
    return std::to_string(*std::get<int*>(target));
}

// Writes the value into the field; the reason it is refused ("" when it is
// taken). A refused value leaves the field as it was.
std::string Assign(const Field& field, simdjson::dom::element value) {
    const FieldPtr& target = field.target;
    if (auto* text = std::get_if<std::string*>(&target)) {
        std::string_view v;
        if (value.get_string().get(v)) return "has a value of the wrong kind";
        **text = std::string(v);
        return "";
    }
    double number = 0;
    // Whole and fractional JSON numbers both serve for a number field, so 5 is fine for a double.
    // A string such as "5", a boolean or null is refused.
    if (value.is_double() || value.is_int64() || value.is_uint64()) {
        if (value.get_double().get(number)) {
            std::int64_t i = 0;
            if (value.get_int64().get(i)) return "has a value of the wrong kind";
            number = static_cast<double>(i);
        }
    } else {
        return "has a value of the wrong kind";
    }
    const bool whole = std::holds_alternative<int*>(target);
    // The range comes first, so the cast to int below cannot overflow. For maxGames, 1 to 1000,
    // the value 2000 fails here, 2.5 passes here but fails the whole-number test, and 3.0 is
    // stored as 3.
    if (!(number >= field.low && number <= field.high))  // NaN is outside too
        return "is " + Number(number) + ", outside " + Number(field.low) + " to " + Number(field.high);
    if (whole && number != std::floor(number)) return "is " + Number(number) + ", not a whole number";
    if (auto* d = std::get_if<double*>(&target)) **d = number;
    else *std::get<int*>(target) = static_cast<int>(number);
    return "";
}

// The scenes the consent scene may lead to: every scene the game registers
// but itself.
bool IsConsentSuccessor(const std::string& name) {
    // A scene added to SceneNames.h has to be added to this list as well before the settings can
    // name it.
    for (const char* scene : {game::kTitleSceneName, game::kModesSceneName, game::kStorySceneName,
                              game::kFreePlaySceneName, game::kGameSceneName, game::kSettingsSceneName,
                              game::kCalibrationSceneName, game::kMoreGamesSceneName, game::kDemoSceneName})
        if (name == scene) return true;
    return false;
}

}  // namespace

bool ReadSettings(std::string_view json, Settings& settings, std::vector<std::string>* problems) {
    auto problem = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    // The parser owns the memory that `root` and the views taken from it refer to, so it has to
    // outlive the loops below.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // The order matters: `root` may be looked at only when the parse succeeded.
    if (parser.parse(json.data(), json.size()).get(root) || !root.is_object()) {
        problem("the settings are not a JSON object");
        return false;
    }
    Settings updated = settings;
    // The table points into `updated`, not into `settings`, so the caller's values stay available
    // for the fallback below.
    std::vector<Field> fields = Fields(updated);
    for (auto [groupName, group] : json::AsObject(root)) {
        if (!group.is_object()) {
            problem("settings: \"" + std::string(groupName) + "\" is not a group of settings");
            continue;
        }
        for (auto [name, value] : json::AsObject(group)) {
            const Field* field = nullptr;
            // Names must match exactly, letter case included: "Ads" is not "ads". If a setting
            // appears twice, the later accepted value wins.
            for (const Field& f : fields)
                if (groupName == f.group && name == f.name) field = &f;
            const std::string where = std::string(groupName) + "." + std::string(name);
            if (!field) {
                problem("settings: there is no setting " + where);
                continue;
            }
            // A refused value leaves the field alone, so the value printed as used is the one
            // still in force.
            if (std::string why = Assign(*field, value); !why.empty())
                problem("settings: " + where + " " + why + "; " + FieldValue(field->target) + " is used");
        }
    }
    if (updated.ads.bannerPosition != "top" && updated.ads.bannerPosition != "bottom") {
        problem("settings: ads.bannerPosition must be \"top\" or \"bottom\"");
        updated.ads.bannerPosition = settings.ads.bannerPosition;
    }
    // Only a changed scene is checked; the caller's own value is kept as it is. Unlike the banner
    // position, a refused scene falls back to the title and not to the earlier value.
    if (updated.consent.nextScene != settings.consent.nextScene && !IsConsentSuccessor(updated.consent.nextScene)) {
        problem("settings: consent.nextScene \"" + updated.consent.nextScene +
                "\" is not a scene the consent may lead to; \"" + game::kTitleSceneName + "\" is used");
        updated.consent.nextScene = game::kTitleSceneName;
    }
    settings = std::move(updated);
    // True even when entries were refused; those show only in `problems`.
    return true;
}

bool ReadSettingsFile(const std::filesystem::path& file, Settings& settings, std::vector<std::string>* problems) {
    std::error_code ec;
    // Having no file is normal and leaves the settings as they are. The link itself is examined,
    // not its target, so a link to a missing file counts as present and goes on to the read below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
    std::string text, error;
    if (!platform::ReadBoundedFile(file, platform::kSettingsFile, text, error, file.parent_path())) {
        if (problems) problems->push_back("settings: " + file.string() + " is ignored: " + error);
        return false;
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // some editors begin with a byte-order mark
    // Gathered apart from the caller's list so that the file's path can be put into each line. The
    // 10 dropped characters are an existing "settings: " prefix, which would otherwise appear
    // twice.
    std::vector<std::string> found;
    const bool read = ReadSettings(text, settings, &found);
    if (problems)
        for (auto& line : found)
            problems->push_back(line.rfind("settings: ", 0) == 0 ? "settings: " + file.string() + ": " + line.substr(10)
                                                                 : "settings: " + file.string() + ": " + line);
    return read;
}

std::string StoreListingAddress(const Settings& settings) {
    std::string base = settings.rating.storeAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so a base ending in "//" still gives a single slash before
    // "store". The package id is appended as it stands, without escaping.
    return base + "/store/apps/details?id=" + settings.app.packageId;
}

}  // namespace data
