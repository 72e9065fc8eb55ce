#pragma once
// What may come over a song from outside: adverts and the rating prompt, as
// the gameplay panels use them. Every call is safe in any scene and with no
// service at all (then nothing is shown).
#include <functional>

namespace game::interruptions {

// Asks for an interstitial; the caller goes on at once.
void ShowInterstitial();
// A rewarded video; true when a show started (`done` then runs once, later,
// with whether the reward was earned).
bool ShowRewardedVideo(std::function<void(bool)> done);
// Whether a full-screen advert covers the game right now.
bool AdvertOnScreen();
// Counts a won song for the rating prompt.
void CountWinForRating();
// Lets the rating prompt show itself if its conditions are met; true when it is up.
bool AskForRating();

}  // namespace game::interruptions
