/*
 * Shows a line of text on a panel and starts a routine that hides the panel after `seconds`.
 */
#include "menus/MenuNote.h"

#include "engine/ObjectFwd.h"

namespace game {

void MenuNote::Show(const std::string& text) {
    if (label) label->text = text;
    if (panel) engine::SetActive(*panel, true);
    // Without this, the timer of an earlier note would hide the new one too soon.
    if (hide_) StopRoutine(hide_);
    hide_ = StartRoutine(waitThenHide());
}

bool MenuNote::Showing() const { return panel && engine::ActiveSelf(*panel); }

engine::Routine MenuNote::waitThenHide() {
    co_await engine::wait_seconds_realtime(seconds);
    if (panel) engine::SetActive(*panel, false);
    hide_ = {};
}

}  // namespace game
