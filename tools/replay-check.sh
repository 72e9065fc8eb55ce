#!/usr/bin/env bash
# Plays every shipped chart and every play file through a built `arrowduel`
# and writes what it printed to one folder, so two builds can be compared
# byte for byte after a change that must not change the game:
#   tools/replay-check.sh BUILD_DIR OUT_DIR
#   diff -r OLD_OUT NEW_OUT
# Each chart is played three ways at each difficulty: by the autoplay bot; with
# no presses at all; and at 43 fps with each note pressed up to 60 ms off
# its beat, every fifth press held.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="$(cd "$1" && pwd)/src/app/arrowduel"
out="$2"
mkdir -p "$out"

for chart in "$root"/content/Songs/*/*.json; do
  song="$(basename "$(dirname "$chart")")"
  diff="$(basename "$chart" .json)"
  name="$out/$song-$diff"
  "$game" simulate --chart "$chart" --autoplay >"$name.autoplay" 2>&1 || echo "exit $?" >>"$name.autoplay"
  "$game" simulate --chart "$chart" >"$name.idle" 2>&1 || echo "exit $?" >>"$name.idle"
  # Off the beat: each note the bot hit pressed up to 60 ms early or late.
  end="$(sed -n 's/.*"event":"end".*"t":\([0-9]*\).*/\1/p' "$name.autoplay" | tail -1)"
  presses=()
  k=0
  while read -r lane t; do
    t=$((t + (k * 37) % 121 - 60))
    ((t < ${end:-0} - 700)) || break
    if ((k % 5 == 4)); then presses+=(--press "$lane@$t:600"); else presses+=(--press "$lane@$t"); fi
    k=$((k + 1))
  done < <(sed -n 's/.*"event":"hit","lane":\([0-9]\),"t":\([0-9]*\).*/\1 \2/p' "$name.autoplay")
  "$game" simulate --chart "$chart" --fps 43 "${presses[@]}" >"$name.offbeat" 2>&1 || echo "exit $?" >>"$name.offbeat"
done

for play in "$root"/tests/app/plays/*.play; do
  name="$out/play-$(basename "$play" .play)"
  (cd "$root" && "$game" script "$play" --seed 7) >"$name.script" 2>&1 || echo "exit $?" >>"$name.script"
done
echo "replay-check: $(ls "$out" | wc -l) outputs in $out"
