#pragma once
#include "data/Settings.h"
#include "engine/SceneManager.h"

namespace game {

// The consent scene "Consent", the app's first scene: the advert start-up
// object (kept for the whole run) and the consent panel.
void BuildConsentScene(engine::Scene& scene, const data::Settings& settings);

// The object that outlives every scene: the advert start-up, attribution,
// push, and the interstitial and banner managers every scene shares. The
// consent scene holds it; a run that starts in another scene builds it there
// first. A second one removes itself.
engine::GameObject& BuildStartupServices(engine::Scene& scene, const data::Settings& settings);

// The per-scene reward managers (the rewarded video, and the offerwall when asked for).
engine::GameObject& BuildRewardManagers(engine::Scene& scene, const data::Settings& settings, bool withOfferwall);

// The scene the consent scene leads on to: the setting when it names a
// registered scene other than the consent scene, else the title "Main".
std::string ConsentSuccessor(const data::Settings& settings);

// The privacy page's address: the setting as it stands when it is an
// address, else the file:// address of the shipped page of that path (the
// setting unchanged when no content folder holds it).
std::string PrivacyPolicyAddress(const data::Settings& settings);

}  // namespace game
