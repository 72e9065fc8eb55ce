#pragma once
// What the menus ask of the outside services, in one place: reward offers
// (an offerwall first, else a rewarded video), interstitials, the store
// listing through the address handler, and the player's advert consent.
#include <functional>
#include <string>

namespace game::menus {

// Shows an offerwall if one is available, else a rewarded video. False when
// neither is: nothing is shown and `done` never runs. Otherwise `done` runs
// once, in a later frame: true when the reward was earned. `reward` is what
// the caller pays, as the offerwall's offers say it ("+1000 COINS").
bool ShowRewardOffer(std::function<void(bool)> done, const std::string& reward);
// "UNLOCKS NEON FUNK": what a Try 1 Time offer pays.
std::string UnlocksText(const std::string& name);
// Shows an interstitial if the service has one ready; never waited for.
void ShowInterstitial();
// Hands an address to the system's handler; false (one log line) when refused.
bool OpenAddress(const std::string& url);

// The player's advert consent: given when "GDPRSET" reads 1 and
// "@consent/declined" does not.
bool ConsentGiven();
// Withdraws it: "GDPRSET" becomes 0, "@consent/declined" 1 (the answer
// stands, so the consent panel does not come back at the next start) and the
// advert service is told.
void WithdrawConsent();
// Gives it again: "GDPRSET" 1, "@consent/declined" cleared, the service told.
void GiveConsent();

}  // namespace game::menus
