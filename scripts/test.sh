#!/usr/bin/env bash
# Runs every test there is, in four parts:
#   suite       builds everything (GCC) and runs the whole test suite;
#   sanitizers  the same suite built with clang's AddressSanitizer and
#               UndefinedBehaviorSanitizer (in build-asan/);
#   fuzzing     each fuzz target (scripts/fuzz.sh) for 60 s, 15 s under CI=true;
#   browser     the browser build and its tests in headless Chromium
#               (scripts/web.sh --test).
# As root it first installs whatever Debian packages the parts need
# (scripts/setup-deps.sh: clang, emscripten, dpkg-dev and chromium too).
# It ends with one line saying of each part whether it passed, failed or was
# left out, and its minutes; the exit code is 0 only when no part failed.
#   ARROWDUEL_SANITIZE=0     leaves out the sanitizer build
#   ARROWDUEL_FUZZ_SECONDS=N fuzzes each target N seconds (0 leaves fuzzing out)
#   ARROWDUEL_WEB=0          leaves out the browser build and its tests
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitize="${ARROWDUEL_SANITIZE:-1}"
if [[ -n "${ARROWDUEL_FUZZ_SECONDS:-}" ]]; then
  fuzz_seconds="$ARROWDUEL_FUZZ_SECONDS"
elif [[ "${CI:-}" == "true" ]]; then
  fuzz_seconds=15
else
  fuzz_seconds=60
fi
web="${ARROWDUEL_WEB:-1}"
clang="${ARROWDUEL_CLANG:-clang++-14}"
jobs="${ARROWDUEL_JOBS:-$(nproc)}"

# The packages of the parts that run, installed with the rest in one go.
extra=()
if [[ "$sanitize" != "0" || "$fuzz_seconds" != "0" ]]; then
  extra+=(clang-14 libclang-rt-14-dev)
fi
if [[ "$web" != "0" ]]; then
  extra+=(emscripten chromium dpkg-dev)
fi
export ARROWDUEL_EXTRA_PACKAGES="${extra[*]} ${ARROWDUEL_EXTRA_PACKAGES:-}"

declare -A outcome seconds_of
parts=(suite sanitizers fuzzing browser)

# run_part NAME COMMAND...: runs the part, noting its outcome and time.
run_part() {
  local name="$1" start=$SECONDS
  shift
  echo "test: $name"
  if "$@"; then
    outcome[$name]=passed
  else
    outcome[$name]=failed
  fi
  seconds_of[$name]=$((SECONDS - start))
}
leave_out() {
  outcome[$1]="left out ($2)"
}

summary() {
  local line="" name
  for name in "${parts[@]}"; do
    local text="${outcome[$name]:-not run (the set-up failed)}"
    if [[ -n "${seconds_of[$name]:-}" ]]; then
      text+=" $(awk -v s="${seconds_of[$name]}" 'BEGIN { printf "%.1f", s / 60 }') min"
    fi
    line+="${line:+, }$name $text"
  done
  echo "test: $line"
}
trap summary EXIT

suite() {
  cmake -S "$ARROWDUEL_ROOT" -B "$ARROWDUEL_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DARROWDUEL_BUILD_TESTS=ON -DARROWDUEL_BUILD_BENCH=ON || return 1
  cmake --build "$ARROWDUEL_BUILD_DIR" -- -j"$jobs" || return 1
  ctest --test-dir "$ARROWDUEL_BUILD_DIR" --output-on-failure -j"$jobs"
}

sanitizers() {
  if ! command -v "$clang" >/dev/null 2>&1; then
    echo "test: $clang is not installed (Debian: clang-14 libclang-rt-14-dev)" >&2
    return 1
  fi
  local asan="${ARROWDUEL_ASAN_BUILD_DIR:-$ARROWDUEL_ROOT/build-asan}"
  # A tree configured with another compiler starts over.
  if [[ -f "$asan/CMakeCache.txt" ]] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$clang\$" "$asan/CMakeCache.txt"; then
    rm -rf "$asan"
  fi
  cmake -S "$ARROWDUEL_ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
    -DARROWDUEL_SANITIZE=ON -DARROWDUEL_BUILD_TESTS=ON -DARROWDUEL_BUILD_BENCH=OFF || return 1
  cmake --build "$asan" -- -j"$jobs" || return 1
  # Leaks inside third-party libraries are suppressed by library name only.
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$ARROWDUEL_ROOT/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$asan" --output-on-failure -j"$jobs"
}

fuzzing() {
  ARROWDUEL_CLANG="$clang" bash "$ARROWDUEL_ROOT/scripts/fuzz.sh" "$fuzz_seconds"
}

browser() {
  local missing=()
  command -v emcc >/dev/null || missing+=(emscripten)
  command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
  command -v chromium >/dev/null || command -v chromium-browser >/dev/null || missing+=(chromium)
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "test: the browser tests need ${missing[*]} (scripts/setup-deps.sh installs them as root)" >&2
    return 1
  fi
  ARROWDUEL_SKIP_SETUP=1 bash "$ARROWDUEL_ROOT/scripts/web.sh" --test
}

if [[ "${ARROWDUEL_SKIP_SETUP:-0}" != "1" ]]; then
  bash "$ARROWDUEL_ROOT/scripts/setup-deps.sh"
fi
run_part suite suite
if [[ "$sanitize" == "0" ]]; then leave_out sanitizers "ARROWDUEL_SANITIZE=0"; else run_part sanitizers sanitizers; fi
if [[ "$fuzz_seconds" == "0" ]]; then leave_out fuzzing "ARROWDUEL_FUZZ_SECONDS=0"; else run_part fuzzing fuzzing; fi
if [[ "$web" == "0" ]]; then leave_out browser "ARROWDUEL_WEB=0"; else run_part browser browser; fi

status=0
for name in "${parts[@]}"; do
  [[ "${outcome[$name]:-}" == failed ]] && status=1
done
exit "$status"
