#pragma once
// A short line shown over a menu for a moment ("No video available right
// now"), then hidden. Real time, so it also fades while the game clock stands.
#include <string>

#include "engine/ObjectFwd.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class MenuNote : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;  // shown while the note is up
    engine::Ref<engine::UiText> label;
    float seconds = 2.5f;

    void Show(const std::string& text);
    bool Showing() const;

private:
    engine::RoutineId hide_;
    engine::Routine waitThenHide();
};

inline constexpr const char* kNoVideoNote = "No video available right now. Please try again later.";

}  // namespace game
