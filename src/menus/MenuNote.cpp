#include "menus/MenuNote.h"

#include "engine/Object.h"

namespace game {

void MenuNote::Show(const std::string& text) {
    if (label) label->text = text;
    if (panel) panel->SetActive(true);
    if (hide_) StopRoutine(hide_);
    hide_ = StartRoutine(waitThenHide());
}

bool MenuNote::Showing() const { return panel && panel->ActiveSelf(); }

engine::Routine MenuNote::waitThenHide() {
    co_await engine::wait_seconds_realtime(seconds);
    if (panel) panel->SetActive(false);
    hide_ = {};
}

}  // namespace game
