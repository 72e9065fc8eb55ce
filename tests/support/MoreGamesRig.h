#pragma once
// A scene that carries the more-games panel on its own canvas, run headless
// with a given web and a URL opener that keeps what it was handed.
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "data/MoreGamesSettings.h"
#include "engine/ObjectFwd.h"
#include "engine/Sprite.h"
#include "moregames/Demo.h"
#include "platform/UrlOpener.h"

namespace testing_moregames {

class KeptUrls : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

inline constexpr const char* kPanelScene = "MoreGamesTest";
inline constexpr const char* kOtherScene = "Elsewhere";

class MoreGamesRig {
public:
    MoreGamesRig(platform::Web& web, data::MoreGamesSettings settings);

    void Open() { run->LoadScene(kPanelScene); }
    void Leave() { run->LoadScene(kOtherScene); }

    // The panel's component, also while the panel is hidden.
    game::Demo* demo() const;
    engine::GameObject& panel() const;
    const engine::Sprite* buttonPicture() const;
    bool ShowsWaitingPicture() const { return buttonPicture() && buttonPicture()->name == "MoreGamesWaiting"; }
    bool ShowsDefaultIcon() const { return buttonPicture() && buttonPicture() == demo()->defaultIcon.get(); }
    // The width of the downloaded icon on the button (0 when it shows none).
    int ButtonIconWidth() const {
        auto* p = buttonPicture();
        return p && p->texture ? p->texture->Width() : 0;
    }
    // Presses the icon button (if the panel is shown) and lets the press land.
    void Press() {
        if (run->TapObject("MoreGamesBtn")) run->RunFrames(6);
    }
    bool Settled() const {
        using S = game::Demo::State;
        auto* d = demo();
        return d && (d->state() == S::Hidden || d->state() == S::NoList || d->state() == S::Shown);
    }

    KeptUrls urls;
    std::unique_ptr<headless::HeadlessRunner> run;

private:
    data::MoreGamesSettings settings_;
};

}  // namespace testing_moregames
