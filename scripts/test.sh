#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite. The exit code is
# the test run's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

arrowduel_setup_and_configure -DARROWDUEL_BUILD_TESTS=ON -DARROWDUEL_BUILD_BENCH=ON
cmake --build "$ARROWDUEL_BUILD_DIR"

status=0
ctest --test-dir "$ARROWDUEL_BUILD_DIR" --output-on-failure -j"$(nproc)" || status=$?
exit "$status"
