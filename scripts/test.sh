#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite; then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan/), and, when clang is installed, each fuzz target for a minute;
# then, when emscripten and chromium are installed, the browser build and its
# tests in headless Chromium (scripts/web.sh --test).
# The exit code is 0 only when every part passed.
#   ARROWDUEL_SANITIZE=0     skips the sanitizer build
#   ARROWDUEL_FUZZ_SECONDS=N fuzzes each target N seconds (0 skips fuzzing)
#   ARROWDUEL_WEB=0          skips the browser build and its tests
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

arrowduel_setup_and_configure -DARROWDUEL_BUILD_TESTS=ON -DARROWDUEL_BUILD_BENCH=ON
cmake --build "$ARROWDUEL_BUILD_DIR"

status=0
ctest --test-dir "$ARROWDUEL_BUILD_DIR" --output-on-failure -j"$(nproc)" || status=$?

if [[ "${ARROWDUEL_SANITIZE:-1}" != "0" ]]; then
  asan="${ARROWDUEL_ASAN_BUILD_DIR:-$ARROWDUEL_ROOT/build-asan}"
  echo "test: the suite under AddressSanitizer and UndefinedBehaviorSanitizer ($asan)"
  cmake -S "$ARROWDUEL_ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DARROWDUEL_SANITIZE=ON -DARROWDUEL_BUILD_TESTS=ON -DARROWDUEL_BUILD_BENCH=OFF
  cmake --build "$asan"
  # Leaks inside third-party libraries are suppressed by library name only.
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$ARROWDUEL_ROOT/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$asan" --output-on-failure -j"$(nproc)" || status=$?
fi

fuzz_seconds="${ARROWDUEL_FUZZ_SECONDS:-60}"
if [[ "$fuzz_seconds" != "0" ]]; then
  bash "$ARROWDUEL_ROOT/scripts/fuzz.sh" "$fuzz_seconds" || status=$?
fi
if [[ "${ARROWDUEL_WEB:-1}" != "0" ]]; then
  if command -v emcc >/dev/null && command -v dpkg-source >/dev/null &&
     { command -v chromium >/dev/null || command -v chromium-browser >/dev/null; }; then
    echo "test: the browser build and its tests in headless Chromium (scripts/web.sh --test)"
    ARROWDUEL_SKIP_SETUP=1 bash "$ARROWDUEL_ROOT/scripts/web.sh" --test || status=$?
  else
    echo "test: no emscripten, dpkg-dev or chromium here: the browser tests are left out (scripts/web.sh --test)"
  fi
fi
exit "$status"
