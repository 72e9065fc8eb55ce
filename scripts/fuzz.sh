#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), seeded
# from the shipped content. A crash stops the run with the target's report
# and its input saved under build-fuzz/findings/; the exit code is then 1.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-60}"
shift || true
clang="${ARROWDUEL_CLANG:-clang++-14}"
if ! command -v "$clang" >/dev/null 2>&1; then
  echo "fuzz: $clang is not installed (Debian: clang-14 libclang-rt-14-dev); nothing fuzzed" >&2
  exit 1
fi
build="${ARROWDUEL_FUZZ_BUILD_DIR:-$ARROWDUEL_ROOT/build-fuzz}"
cmake -S "$ARROWDUEL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$clang" -DARROWDUEL_FUZZ=ON \
  -DARROWDUEL_BUILD_TESTS=OFF -DARROWDUEL_BUILD_BENCH=OFF >/dev/null

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[a-z]*\): phony$/\1/p' |
                         grep -v '^fuzz_media_seeds$' | sort)
fi
cmake --build "$build" --target "${targets[@]}" fuzz_media_seeds -- -j"${ARROWDUEL_JOBS:-$(nproc)}"

# Seeds: our own charts, records and (made by our own code) sound and
# picture files; every run's finds are kept in the corpus for the next.
seeds="$build/seeds"
mkdir -p "$seeds/chart" "$seeds/records" "$seeds/media" "$seeds/moregames" "$seeds/songs" "$seeds/audio" \
  "$seeds/pictures" "$build/findings"
for chart in "$ARROWDUEL_ROOT"/content/Songs/*/*.json; do
  cp "$chart" "$seeds/chart/$(basename "$(dirname "$chart")")-$(basename "$chart")"
done
cp "$ARROWDUEL_ROOT"/content/Weeks/*.json "$ARROWDUEL_ROOT"/content/Freeplay/*.json "$seeds/records/"
cp "$ARROWDUEL_ROOT"/content/MoreGames/*.json "$seeds/moregames/"
cp "$ARROWDUEL_ROOT"/content/MoreGames/icons/* "$seeds/media/" 2>/dev/null || true
"$build/fuzz/fuzz_media_seeds" "$seeds/media"
cp "$ARROWDUEL_ROOT"/content/songs/*.json "$seeds/songs/"
# The whole decoders start from the same sound and picture files.
cp "$seeds/media/"* "$seeds/audio/"
cp "$seeds/media/"* "$seeds/pictures/"
for extra in "$ARROWDUEL_ROOT"/fuzz/seeds/*/; do
  [[ -d "$extra" ]] && mkdir -p "$seeds/$(basename "$extra")" && cp "$extra"* "$seeds/$(basename "$extra")/"
done

# Reports of leaks inside third-party libraries are not the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$ARROWDUEL_ROOT/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
for target in "${targets[@]}"; do
  kind="${target#fuzz_}"
  corpus="$build/corpus/$kind"
  mkdir -p "$corpus"
  seed="$seeds/$kind"
  [[ -d "$seed" ]] || seed=""
  echo "fuzz: $target for ${seconds} s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/findings/$kind-" -print_final_stats=1 "$corpus" $seed \
       > "$build/findings/$kind.log" 2>&1; then
    echo "fuzz: $target found a fault:" >&2
    tail -n 60 "$build/findings/$kind.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/findings/$kind.log" | tail -n 2 || true
done
exit "$status"
