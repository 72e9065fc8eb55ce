#include "data/Settings.h"

#include <simdjson.h>

#include <fstream>
#include <sstream>
#include <variant>

#include "data/JsonFields.h"

namespace data {
namespace {

using FieldPtr = std::variant<std::string*, double*, int*>;

struct Field {
    const char* group;
    const char* name;
    FieldPtr target;
};

// Every overridable field, by group and name.
std::vector<Field> Fields(Settings& s) {
    return {
        {"ads", "appKey", &s.ads.appKey},
        {"ads", "rewardedVideoPlacement", &s.ads.rewardedVideoPlacement},
        {"ads", "offerwallPlacement", &s.ads.offerwallPlacement},
        {"ads", "interstitialPlacement", &s.ads.interstitialPlacement},
        {"ads", "bannerPlacement", &s.ads.bannerPlacement},
        {"ads", "bannerPosition", &s.ads.bannerPosition},
        {"ads", "startupTimeoutSeconds", &s.ads.startupTimeoutSeconds},
        {"ads", "rewardedVideoSeconds", &s.ads.rewardedVideoSeconds},
        {"ads", "interstitialClosableAfterSeconds", &s.ads.interstitialClosableAfterSeconds},
        {"ads", "interstitialMinIntervalSeconds", &s.ads.interstitialMinIntervalSeconds},
        {"ads", "interstitialFirstAfterSeconds", &s.ads.interstitialFirstAfterSeconds},
        {"ads", "offerTaskSeconds", &s.ads.offerTaskSeconds},
        {"consent", "nextScene", &s.consent.nextScene},
        {"consent", "privacyPolicyLink", &s.consent.privacyPolicyLink},
        {"attribution", "sdkKey", &s.attribution.sdkKey},
        {"push", "appId", &s.push.appId},
        {"rating", "minEvents", &s.rating.minEvents},
        {"rating", "minDaysBetween", &s.rating.minDaysBetween},
        {"rating", "storeAddress", &s.rating.storeAddress},
        {"app", "packageId", &s.app.packageId},
        {"moreGames", "serverUrl", &s.moreGames.serverUrl},
        {"moreGames", "connectTimeoutMs", &s.moreGames.connectTimeoutMs},
        {"moreGames", "listTimeoutMs", &s.moreGames.listTimeoutMs},
        {"moreGames", "iconTimeoutMs", &s.moreGames.iconTimeoutMs},
        {"moreGames", "maxListBytes", &s.moreGames.maxListBytes},
        {"moreGames", "maxIconBytes", &s.moreGames.maxIconBytes},
        {"moreGames", "maxIconSide", &s.moreGames.maxIconSide},
        {"moreGames", "maxRedirects", &s.moreGames.maxRedirects},
        {"moreGames", "maxGames", &s.moreGames.maxGames},
    };
}

// Writes the value into the field; false when it is of the wrong kind.
bool Assign(const FieldPtr& target, simdjson::dom::element value) {
    if (auto* text = std::get_if<std::string*>(&target)) {
        std::string_view v;
        if (value.get_string().get(v)) return false;
        **text = std::string(v);
        return true;
    }
    double number = 0;
    if (value.is_double() || value.is_int64() || value.is_uint64()) {
        if (value.get_double().get(number)) {
            std::int64_t i = 0;
            if (value.get_int64().get(i)) return false;
            number = static_cast<double>(i);
        }
    } else {
        return false;
    }
    if (number < 0) return false;  // every number of the settings is a count, a length or a time
    if (auto* d = std::get_if<double*>(&target)) {
        **d = number;
        return true;
    }
    if (number > 1e9 || number != static_cast<double>(static_cast<long long>(number))) return false;
    *std::get<int*>(target) = static_cast<int>(number);
    return true;
}

}  // namespace

bool ReadSettings(std::string_view json, Settings& settings, std::vector<std::string>* problems) {
    auto problem = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) || !root.is_object()) {
        problem("the settings are not a JSON object");
        return false;
    }
    Settings updated = settings;
    std::vector<Field> fields = Fields(updated);
    for (auto [groupName, group] : json::AsObject(root)) {
        if (!group.is_object()) {
            problem("settings: \"" + std::string(groupName) + "\" is not a group of settings");
            continue;
        }
        for (auto [name, value] : json::AsObject(group)) {
            const Field* field = nullptr;
            for (const Field& f : fields)
                if (groupName == f.group && name == f.name) field = &f;
            const std::string where = std::string(groupName) + "." + std::string(name);
            if (!field) problem("settings: there is no setting " + where);
            else if (!Assign(field->target, value)) problem("settings: " + where + " has a value of the wrong kind");
        }
    }
    if (updated.ads.bannerPosition != "top" && updated.ads.bannerPosition != "bottom") {
        problem("settings: ads.bannerPosition must be \"top\" or \"bottom\"");
        updated.ads.bannerPosition = settings.ads.bannerPosition;
    }
    settings = std::move(updated);
    return true;
}

bool ReadSettingsFile(const std::filesystem::path& file, Settings& settings, std::vector<std::string>* problems) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (problems) problems->push_back("settings: " + file.string() + " cannot be read");
        return false;
    }
    // A settings file is small; a huge one is not ours.
    constexpr std::streamsize kMaxBytes = 1 << 20;
    std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    if (static_cast<std::streamsize>(text.size()) > kMaxBytes) {
        if (problems) problems->push_back("settings: " + file.string() + " is larger than 1 MiB; ignored");
        return false;
    }
    return ReadSettings(text, settings, problems);
}

std::string StoreListingAddress(const Settings& settings) {
    std::string base = settings.rating.storeAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + settings.app.packageId;
}

}  // namespace data
