#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the game
# (try `bash scripts/play.sh --help`).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

arrowduel_setup_and_configure -DARROWDUEL_BUILD_TESTS=OFF -DARROWDUEL_BUILD_BENCH=OFF
# The game (arrowduel hands a window's run to arrowduel-window) and the
# content tools the README sends a player to.
cmake --build "$ARROWDUEL_BUILD_DIR" --target arrowduel arrowduel-window chartcheck songgen_cli
exec "$ARROWDUEL_BUILD_DIR/src/app/arrowduel" "$@"
