#pragma once
// Starts the advert service once per run of the app and then raises the
// class-wide flag `sdkInitDone`, which every advert component waits for
// before it subscribes to the service or loads an advert. Its object
// survives scene changes.
//
// The service is told the player's consent as it stands: granted when
// "GDPRSET" is 1 (a later run) and the player has not declined since, not
// granted before the player agrees (the consent panel tells it then) nor
// while declined.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace game {

class SdkInitializer : public engine::Component {
public:
    std::string mediationAppKey;
    // True once the service reports its start-up done; never cleared during a run.
    static bool sdkInitDone;
    static engine::Ref<SdkInitializer> Instance;

    void Awake() override;
    void Start() override;

private:
    void InitAdMediation();
    engine::Routine waitTillServiceStarted();
};

}  // namespace game
