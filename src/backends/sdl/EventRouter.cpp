/*
 * Each SDL event becomes at most one call on the input target, and the returned action leaves
 * quitting and the full-screen switch to the caller. Three pieces of state carry over between
 * events: whether the game is paused, whether a left press was passed on, and which pointer number
 * each touching finger holds. They let repeated pauses, unmatched releases and moves of unknown
 * fingers be dropped here. SDL measures y downwards, so positions are flipped against the logical
 * height before they are passed on.
 */
#include "backends/sdl/EventRouter.h"

#include <optional>
#include <string>

namespace sdl {
// Named keys are matched first, then letters and digits are looked up by a one-character name. An
// empty result makes Handle drop the key event.
std::optional<engine::Key> EngineKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return engine::Key::Left;
        case SDLK_RIGHT: return engine::Key::Right;
        case SDLK_UP: return engine::Key::Up;
        case SDLK_DOWN: return engine::Key::Down;
        case SDLK_SPACE: return engine::Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return engine::Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return engine::Key::Escape;  // a phone's back key
        case SDLK_BACKSPACE: return engine::Key::Backspace;
        case SDLK_p: return engine::Key::P;
        case SDLK_F11: return engine::Key::F11;
        case SDLK_TAB: return engine::Key::Tab;
        case SDLK_COMMA: return engine::Key::Comma;
        case SDLK_PERIOD: return engine::Key::Period;
        case SDLK_SLASH: return engine::Key::Slash;
        case SDLK_SEMICOLON: return engine::Key::Semicolon;
        case SDLK_QUOTE: return engine::Key::Quote;
        case SDLK_LEFTBRACKET: return engine::Key::LeftBracket;
        case SDLK_RIGHTBRACKET: return engine::Key::RightBracket;
        case SDLK_MINUS: return engine::Key::Minus;
        case SDLK_EQUALS: return engine::Key::Equals;
        case SDLK_BACKQUOTE: return engine::Key::Grave;
        default: break;
    }
    // Letters (P has its own key above) and digits, for the lane bindings.
    if (code >= SDLK_a && code <= SDLK_z) {
        // SDL's letter codes run in ASCII order, so SDLK_c is 2 past SDLK_a and gives the name
        // "C". A name the engine does not know falls through to the empty result.
        if (auto key = engine::KeyFromName(std::string(1, static_cast<char>('A' + (code - SDLK_a))))) return key;
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        if (auto key = engine::KeyFromName(std::string(1, static_cast<char>('0' + (code - SDLK_0))))) return key;
    }
    return std::nullopt;
}

// Minimising can bring several of the pausing events at once, and only the first reaches the
// target. This is a flag, not a count, so a single resuming event ends the pause.
void EventRouter::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    target_.ApplicationPause(paused);
}

// With create false an unknown finger gives -1 and the map stays as it was.
int EventRouter::FingerPointer(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest pointer number not held by another finger.
    int id = 1;
    // The map is ordered by finger, not by pointer number, so each raised id needs another pass.
    // With numbers held in the order 2, 1, the first pass ends at 2, the second at 3, and the
    // third finds 3 free.
    for (bool taken = true; taken; ) {
        taken = false;
        for (auto& [f, p] : fingers_)
            if (p == id) {
                taken = true;
                ++id;
            }
    }
    fingers_[finger] = id;
    return id;
}

EventRouter::Action EventRouter::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: SetPaused(false); break;
                default: break;
            }
            return Action::None;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            return Action::None;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            return Action::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key auto-repeats in SDL; the target gets one KeyDown per press.
            if (event.key.repeat) return Action::None;
            auto key = EngineKey(event.key.keysym.sym);
            if (!key) return Action::None;
            if (event.type == SDL_KEYDOWN) {
                target_.KeyDown(*key);
                // F11 reaches the target as a key as well as asking the caller for the switch.
                if (*key == engine::Key::F11) return Action::ToggleFullscreen;
            } else {
                target_.KeyUp(*key);
            }
            return Action::None;
        }
        case SDL_TEXTINPUT:
            target_.TypeText(event.text.text);
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse clicks; the finger events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return Action::None;
            engine::Vec2 p{static_cast<float>(event.button.x), static_cast<float>(height_ - event.button.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Remembered so that a release is passed on only after a press that was.
                mouseDown_ = true;
                target_.PointerDown(0, p);
            } else if (mouseDown_) {
                mouseDown_ = false;
                target_.PointerUp(0, p);
            }
            return Action::None;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            target_.PointerMove(0, {static_cast<float>(event.motion.x), static_cast<float>(height_ - event.motion.y)});
            return Action::None;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return Action::None;
            float steps = static_cast<float>(event.wheel.y);
            // A flipped wheel reports its steps with the opposite sign. A purely sideways turn has
            // y at 0 and is not sent.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0) target_.MouseWheel(steps);
            return Action::None;
        }
        case SDL_FINGERMOTION: {
            // A move never hands out a number; only a touch going down does.
            int id = FingerPointer(event.tfinger.fingerId, false);
            if (id < 0) return Action::None;
            // Finger positions are fractions of the screen: (0.25, 0.25) on 540 by 960 becomes
            // (135, 720).
            target_.PointerMove(id, {event.tfinger.x * static_cast<float>(width_),
                                     (1.0f - event.tfinger.y) * static_cast<float>(height_)});
            return Action::None;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            engine::Vec2 p{event.tfinger.x * static_cast<float>(width_), (1.0f - event.tfinger.y) * static_cast<float>(height_)};
            if (event.type == SDL_FINGERDOWN) {
                target_.PointerDown(FingerPointer(event.tfinger.fingerId, true), p);
            } else {
                int id = FingerPointer(event.tfinger.fingerId, false);
                if (id < 0) return Action::None;
                // The number is read before the entry goes, and is free for the next finger by the
                // time the target hears of the release.
                fingers_.erase(event.tfinger.fingerId);
                target_.PointerUp(id, p);
            }
            return Action::None;
        }
        default:
            return Action::None;
    }
}

}  // namespace sdl
