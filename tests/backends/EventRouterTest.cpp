/*
 * Feeds hand-built SDL events to an EventRouter and compares what it asks of its host, written
 * down as short strings, with the calls expected in order. The router keeps state between events,
 * such as the fingers held and whether it is paused, so the sequence within a test matters; each
 * test gets a new router and recorder from the fixture. SDL's y runs down from the top while the
 * host's runs up from the bottom of the 960 high view, which the expected positions reflect.
 */
#include "backends/sdl/EventRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdl::EventRouter;

// Writes down what the router asked of the host.
struct Recorder : sdl::InputTarget {
    std::vector<std::string> calls;
    void KeyDown(engine::Key k) override { calls.push_back("down " + std::to_string(int(k))); }
    void KeyUp(engine::Key k) override { calls.push_back("up " + std::to_string(int(k))); }
    void PointerDown(int id, engine::Vec2 p) override { calls.push_back(Pointer("press", id, p)); }
    void PointerUp(int id, engine::Vec2 p) override { calls.push_back(Pointer("lift", id, p)); }
    void ApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void TypeText(const char* text) override { calls.push_back(std::string("text ") + text); }
    // The casts cut toward zero, so a position a hair under 135 would read 134. The finger test
    // uses fractions such as 0.25 and 0.75, which a float holds exactly.
    static std::string Pointer(const char* what, int id, engine::Vec2 p) {
        return std::string(what) + " " + std::to_string(id) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
};

// SDL_Event is a union, so it is zeroed first and then only the member that belongs to the type is
// filled.
SDL_Event Key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The defaults give a left button on an ordinary mouse; a `which` of SDL_TOUCH_MOUSEID marks an
// event SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
    return e;
}

// SDL gives finger positions as fractions of the window, not pixels: x 0.25 of 540 is 135, and y
// 0.75 down from the top of 960 is 240 up from the bottom.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class EventRouterTest : public ::testing::Test {
protected:
    Recorder host;
    // Has to stay below host: members are built in the order declared, and the router is handed
    // the recorder by reference.
    EventRouter router{host, 540, 960};
};

TEST_F(EventRouterTest, ArrowKeysGoDownAndUpOnceEach) {
    struct Case {
        SDL_Keycode code;
        engine::Key key;
    };
    const Case cases[] = {{SDLK_LEFT, engine::Key::Left},
                          {SDLK_DOWN, engine::Key::Down},
                          {SDLK_UP, engine::Key::Up},
                          {SDLK_RIGHT, engine::Key::Right},
                          {SDLK_ESCAPE, engine::Key::Escape},
                          {SDLK_AC_BACK, engine::Key::Escape},
                          {SDLK_RETURN, engine::Key::Enter},
                          // Keys a lane can be bound to.
                          {SDLK_d, engine::Key::D},
                          {SDLK_k, engine::Key::K},
                          {SDLK_p, engine::Key::P},
                          {SDLK_7, engine::Key::Num7},
                          {SDLK_SEMICOLON, engine::Key::Semicolon}};
    for (const auto& c : cases) {
        host.calls.clear();
        router.Handle(Key(SDL_KEYDOWN, c.code));
        router.Handle(Key(SDL_KEYDOWN, c.code, true));  // the keyboard's auto-repeat is no new press
        router.Handle(Key(SDL_KEYUP, c.code));
        std::string k = std::to_string(int(c.key));
        EXPECT_EQ(host.calls, (std::vector<std::string>{"down " + k, "up " + k})) << c.code;
    }
    host.calls.clear();
    router.Handle(Key(SDL_KEYDOWN, SDLK_F5));
    EXPECT_TRUE(host.calls.empty()) << "keys the game does not use are dropped";
}

TEST_F(EventRouterTest, F11TogglesFullScreenAndTheWindowCloses) {
    EXPECT_EQ(router.Handle(Key(SDL_KEYDOWN, SDLK_F11)), EventRouter::Action::ToggleFullscreen);
    // The release gives None, so one press and release of F11 switches the screen once, not there
    // and back.
    EXPECT_EQ(router.Handle(Key(SDL_KEYUP, SDLK_F11)), EventRouter::Action::None);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(router.Handle(quit), EventRouter::Action::Quit);
    EXPECT_EQ(router.Handle(Window(SDL_WINDOWEVENT_CLOSE)), EventRouter::Action::Quit);
}

TEST_F(EventRouterTest, MouseIsPointerZeroMeasuredFromTheBottom) {
    router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900));
    router.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 10));
    router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
    router.Handle(Mouse(SDL_MOUSEBUTTONUP, 5, 5));  // no press is open
    // From the bottom, 960 - 900 = 60 and 960 - 10 = 950. The right button adds nothing to the
    // list, and neither does the left release after it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"press 0 100,60", "lift 0 110,950"}));
}

TEST_F(EventRouterTest, SeveralFingersAreSeveralPointersAndTheirMouseCopiesAreDropped) {
    router.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    // The mouse copy of finger 77: 0.25 * 540 = 135 and 0.75 * 960 = 720. If it were passed on,
    // the list would also hold a press of pointer 0 at the same spot.
    router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID));
    router.Handle(Finger(SDL_FINGERDOWN, 91, 0.75f, 0.75f));  // a second lane held together
    EXPECT_EQ(router.FingersDown(), 2);
    router.Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    router.Handle(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.0f));  // takes the freed pointer number
    router.Handle(Finger(SDL_FINGERUP, 91, 0.75f, 0.75f));
    router.Handle(Finger(SDL_FINGERUP, 12, 0.5f, 0.0f));
    router.Handle(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f));  // never went down
    // Fingers are numbered from 1, since 0 is the mouse. Finger 77 had 1 and 91 has 2, so 12 gets
    // 1 again, while 91 keeps 2 until its own lift.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"press 1 135,240", "press 2 405,240", "lift 1 135,480",
                                                    "press 1 270,960", "lift 2 405,240", "lift 1 270,960"}));
    EXPECT_EQ(router.FingersDown(), 0);
}

TEST_F(EventRouterTest, FocusLossAndMinimisingPauseOnceAndReturnResumes) {
    router.Handle(Window(SDL_WINDOWEVENT_SHOWN));
    router.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    router.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(router.Paused());
    router.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    router.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(router.Paused());
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    router.Handle(background);
    // Six events make three calls: SHOWN with nothing paused brings no resume, and MINIMIZED after
    // FOCUS_LOST no second pause. The list does not tell which of RESTORED and FOCUS_GAINED did
    // the resuming.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "resume", "pause"}));
}

// The platform's text input (a phone's keyboard) reaches the game as typed text.
TEST_F(EventRouterTest, TextInputIsPassedOnAsTypedText) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Letters of two UTF-8 bytes show whether the text passes through unchanged. The event holds
    // its text in a fixed array, hence the bounded copy.
    SDL_strlcpy(e.text.text, "\xc3\xa9t\xc3\xa9", sizeof e.text.text);
    router.Handle(e);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"text \xc3\xa9t\xc3\xa9"}));
}

}  // namespace
