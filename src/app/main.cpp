// arrowduel: the game headless (`simulate`, `script`, --headless, the demo of
// a machine without a display), started without SDL, a display server's
// libraries or libcurl; a run that wants a window is handed to
// arrowduel-window.
#include "app/CommandLine.h"
#include "app/HandOver.h"

int main(int argc, char** argv) {
    return app::RunArrowDuel(argc, argv,
                             [](int argc, char** argv, const app::Options&) { return app::HandOverToWindow(argc, argv); });
}
