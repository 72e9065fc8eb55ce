/*
 * Fetches a list of games, loads their icons and opens the first game's link when the icon is
 * pressed. Start runs GetGames, which stores the list and then starts GetGamesIcones; that one
 * fills in each icon before DrawUI shows the first. Both routines keep their current download in
 * request_, so the first clears it before the second begins. Addresses named by the list, for
 * icons and links alike, go through Admit, which resolves them against the list's own address.
 */
#include "engine/ObjectFwd.h"
#include "moregames/Demo.h"

#include <algorithm>

#include "engine/Host.h"
#include "engine/Log.h"
#include "moregames/JsonHelper.h"

namespace game {
namespace {

using platform::WebResult;

// The scheme of an address in lower case ("" for a relative reference).
std::string SchemeOf(const std::string& address) {
    std::string scheme;
    for (char c : address) {
        if (c == ':') return scheme;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool more = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Digits and the signs + - . count only after a first letter.
        if (!letter && !(more && !scheme.empty())) return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return {};
}

bool IsHttp(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// An address as a log line may show it: short, on one line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Control characters become '?', so a line break in the text cannot split the log line.
    for (char c : text.substr(0, 120)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() > 120) out += "...";
    return out + "\"";
}

}  // namespace

void Demo::Start() { StartRoutine(GetGames()); }

void Demo::Hide() {
    state_ = State::Hidden;
    if (moreGamesParent) engine::SetActive(*moreGamesParent, false);
}

std::string Demo::Admit(const std::string& reference, bool link) const {
    const std::string listScheme = SchemeOf(listUrl_);
    const std::string named = SchemeOf(reference);
    // What the list names must already be one of the allowed schemes (or
    // relative to the list); its whole address must stay so.
    auto allowed = [&](const std::string& scheme) {
        return IsHttp(scheme) || (scheme == "file" && listScheme == "file");
    };
    if (reference.empty() || (!named.empty() && !allowed(named))) return {};
    for (char c : reference)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return {};
    std::string address = web_ ? web_->Resolve(listUrl_, reference) : std::string();
    const std::string scheme = SchemeOf(address);
    // Checked again because a relative reference has no scheme of its own until it is resolved.
    if (address.empty() || !allowed(scheme)) return {};
    if (link && scheme == "file") {
        // Only a page shipped with the game, named plainly.
        if (shippedPagesUrl.empty() || address.rfind(shippedPagesUrl, 0) != 0) return {};
        // A '%' may encode the dots or slashes of a path that climbs out of the folder, which the
        // plain "/.." search would not see.
        if (address.find('%') != std::string::npos || address.find("/..") != std::string::npos) return {};
    }
    return address;
}

engine::Routine Demo::GetGames() {
    web_ = engine::Host::Current().Services().web;
    if (!web_) {
        engine::Log::Write("More games: no web here; the panel is hidden");
        Hide();
        co_return;
    }
    listUrl_ = web_->Resolve("", serverUrl);
    const std::string scheme = SchemeOf(listUrl_);
    if (!IsHttp(scheme) && scheme != "file") {
        engine::Log::Write("More games: the list address " + Quoted(serverUrl) + " is refused; the panel is hidden");
        Hide();
        co_return;
    }
    request_ = web_->GetText(listUrl_, limits.ListLimits());
    co_await engine::wait_until([this] { return request_->IsDone(); });

    std::vector<Game> games;
    // A bad answer leaves the games empty and goes on to the NoList state with the panel left as
    // it is; a list that cannot be reached hides the panel and ends here.
    switch (request_->Result()) {
        case WebResult::Success:
            games = JsonHelper::GetArray<Game>(request_->Text());
            if (games.empty()) engine::Log::Write("More games: the list holds no games");
            break;
        case WebResult::BadAnswer:
            engine::Log::Write("More games: the answer is no list (" + request_->Error() + ")");
            break;
        default:
            engine::Log::Write("More games: the list cannot be reached (" + request_->Error() +
                               "); the panel is hidden");
            request_.reset();
            Hide();
            co_return;
    }
    request_.reset();
    // A negative limit becomes 0 first, since cast directly to an unsigned size it would turn into
    // a huge number.
    const auto most = static_cast<std::size_t>(std::max(0, limits.maxGames));
    if (games.size() > most) {
        engine::Log::Write("More games: the list names " + std::to_string(games.size()) + " games; the first " +
                           std::to_string(most) + " are kept");
        games.resize(most);
    }
    allGames = std::move(games);
    if (allGames->empty()) {
        state_ = State::NoList;
        co_return;
    }
    state_ = State::FetchingIcons;
    StartRoutine(GetGamesIcones());
}

engine::Routine Demo::GetGamesIcones() {
    for (std::size_t i = 0; i < allGames->size(); ++i) {
        const std::string reference = (*allGames)[i].IconUrl;
        const std::string address = Admit(reference, false);
        if (address.empty()) {
            engine::Log::Write("More games: icon " + Quoted(reference) + " refused");
            (*allGames)[i].Icon = defaultIcon;
            continue;
        }
        // Icons load one after another, each waited for before the next is requested.
        request_ = web_->GetTexture(address, limits.IconLimits());
        co_await engine::wait_until([this] { return request_->IsDone(); });
        if (request_->Result() == WebResult::Success) {
            auto texture = request_->GetTexture();
            engine::Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
            (*allGames)[i].Icon = engine::Sprite::FromTexture(texture, whole, {0, 0}, 10);
        } else {
            engine::Log::Write("More games: icon " + Quoted(address) + " not loaded (" + request_->Error() + ")");
            (*allGames)[i].Icon = defaultIcon;
        }
        request_.reset();
    }
    // Reached only after the last icon has loaded or failed, so the first game's icon is not drawn
    // until then.
    DrawUI();
    state_ = State::Shown;
}

void Demo::DrawUI() {
    if (allGames && !allGames->empty() && moreGamesIcon) moreGamesIcon->sprite = allGames->front().Icon;
}

void Demo::OnMoreGamesClick() {
    // Empty until the list has arrived; from then on a press works, even while icons are still
    // loading.
    if (!allGames || allGames->empty()) return;
    const std::string& link = allGames->front().Link;
    // The link is checked at the press, and the resolved address is what gets opened, not the
    // list's raw text.
    const std::string address = Admit(link, true);
    if (address.empty()) {
        engine::Log::Write("More games: link " + Quoted(link) + " refused");
        return;
    }
    platform::UrlOpener* opener = engine::Host::Current().Services().urlOpener;
    if (!opener) {
        engine::Log::Write("More games: no way to open " + Quoted(address) + " here");
        return;
    }
    opener->Open(address);
}

}  // namespace game
