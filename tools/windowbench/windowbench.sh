#!/bin/bash
# The window's frame rate, present time and vertices per frame at the title,
# the free-play list and the densest hard song (Eye of the Storm), under the
# X display in DISPLAY (an Xvfb at 540x960: software GL), with the bot
# playing the song:
#   DISPLAY=:NN tools/windowbench/windowbench.sh BUILD_DIR [SECONDS] [PROBE_LIB]
# Runs each case once and prints one JSON line per case (see
# WindowProbe.cpp for the figures). PROBE_LIB defaults to the build's own
# probe, so an older build (which has none) can be measured with this one's.
# WINDOWBENCH_CASES="title list song" picks the cases (all by default).
# WINDOWBENCH_WINDOW=720x1280 opens the window at that size (the X screen
# must be as large; builds without --window-size cannot). Run under
# `taskset -c N,M` to hold it to two cores.
set -euo pipefail
build=${1:?usage: windowbench.sh BUILD_DIR [SECONDS] [PROBE_LIB]}
seconds=${2:-20}
probe=${3:-$build/tools/libwindowprobe.so}
window=$build/src/app/arrowduel-window
[ -x "$window" ] || { echo "windowbench: no $window" >&2; exit 1; }
[ -f "$probe" ] || { echo "windowbench: no probe library $probe" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "windowbench: DISPLAY is not set (start an Xvfb)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$(( (seconds + 2) * 60 ))
size=${WINDOWBENCH_WINDOW:-}

# A data folder whose progress file says: privacy terms agreed, and the
# given free-play song and difficulty chosen.
prepare() {
    local folder=$1
    mkdir -p "$folder"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$window" --data "$folder" --scene Main --frames 2 \
        --screenshot "$folder/first.png" >/dev/null 2>&1 || true
    local file
    file=$(find "$folder" -name '*.db' -o -name '*.sqlite' | head -1)
    [ -n "$file" ] || { echo "windowbench: no progress file made in $folder" >&2; exit 1; }
    sqlite3 "$file" "INSERT OR REPLACE INTO prefs VALUES ('GDPRSET',0,1,NULL);
        INSERT OR REPLACE INTO prefs VALUES ('gamemode',1,NULL,'freeplay');
        INSERT OR REPLACE INTO prefs VALUES ('freeplaysong',0,15,NULL);
        INSERT OR REPLACE INTO prefs VALUES ('diff',0,2,NULL);"
}

run() {
    local name=$1 scene=$2 autoplay=$3
    case " ${WINDOWBENCH_CASES:-title list song} " in *" $name "*) ;; *) return 0 ;; esac
    local folder=$work/$name
    prepare "$folder"
    : > "$work/$name.json"
    ARROWDUEL_AUTOPLAY=$autoplay ARROWDUEL_PROBE_OUT="$work/$name.json" SDL_AUDIODRIVER=dummy \
        LD_PRELOAD="$(realpath "$probe")" "$window" --data "$folder" --scene "$scene" --frames "$frames" ${size:+--window-size "$size"} \
        >/dev/null 2>"$work/$name.log" || { echo "windowbench: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    printf '{"case":"%s",%s\n' "$name" "$(tail -1 "$work/$name.json" | cut -c2-)"
}

run title Main 0
run list FreePlayMode 0
run song Prototype_Protrait 1
