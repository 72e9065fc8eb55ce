#include "menus/LinkFollower.h"

#include <utility>

#include "data/Catalogue.h"
#include "data/GameLinks.h"
#include "data/SceneNames.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"

namespace game::links {

namespace {
std::optional<int> pendingWeek, pendingSong;
}  // namespace

void OpenPromo(const std::string& link) {
    if (link.empty() || !engine::Host::HasCurrent()) return;
    if (engine::SceneManager::ActiveSceneName() == kGameSceneName) return;  // a song is up: it stays
    if (platform::UrlOpener* opener = engine::Host::Current().Services().urlOpener) opener->Open(link);
}

bool Follow(const std::string& url) {
    const std::optional<data::GameLink> link = data::ReadGameLink(url);
    if (!link) return false;
    const bool week = link->kind == data::GameLink::Kind::Week;
    const std::string record = week ? "Weeks/Week" + std::to_string(link->index)
                                    : "Freeplay/" + std::to_string(link->index + 1);
    const bool there = week ? engine::Resources::Load<data::Week>(record) != nullptr
                            : engine::Resources::Load<data::FreePlaySong>(record) != nullptr;
    const char* scene = week ? kStorySceneName : kFreePlaySceneName;
    if (!there || !engine::SceneManager::IsRegistered(scene)) {
        engine::Log::Write("The link " + url + " names no " + (week ? "week" : "song") + " of this game");
        return false;
    }
    // A scene already on its way (the mode choice loads the next one in the
    // background while its advert shows) goes on: a second change now would
    // leave that load waiting for good.
    if (engine::Host::HasCurrent() && engine::Host::Current().LoadPending()) {
        engine::Log::Write("The link " + url + " is not followed: a scene is loading");
        return false;
    }
    pendingWeek.reset();
    pendingSong.reset();
    (week ? pendingWeek : pendingSong) = link->index;
    engine::SceneManager::LoadScene(scene);
    return true;
}

std::optional<int> TakeWeek() { return std::exchange(pendingWeek, std::nullopt); }

std::optional<int> TakeSong() { return std::exchange(pendingSong, std::nullopt); }

}  // namespace game::links
