#!/bin/bash
# Pictures of the window at the title, the free-play list and the densest
# hard song (Eye of the Storm, the bot playing), each at a fixed moment
# (screenshot runs step 1/60 s a frame), to compare two builds:
#   DISPLAY=:NN tools/windowbench/screenshots.sh BUILD_DIR OUT_DIR
#   build/tools/pixeldiff OLD/title.png NEW/title.png
# SDL_RENDER_DRIVER=software gives the same pixels on every run; the
# display's GL renderer may differ slightly from run to run.
# SCREENSHOTS_WINDOW=720x1280 opens the window at that size, and
# ARROWDUEL_ART_TEXTURES=0 gives the pictures drawn shape by shape to
# compare with.
set -euo pipefail
build=${1:?usage: screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: screenshots.sh BUILD_DIR OUT_DIR}
window=$build/src/app/arrowduel-window
[ -x "$window" ] || { echo "screenshots: no $window" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {
    local name=$1 scene=$2 frames=$3 autoplay=$4
    local folder=$work/$name
    mkdir -p "$folder"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$window" --data "$folder" --scene Main --frames 2 \
        --screenshot "$folder/first.png" >/dev/null 2>&1 || true
    sqlite3 "$folder/progress.sqlite" "INSERT OR REPLACE INTO prefs VALUES ('GDPRSET',0,1,NULL);
        INSERT OR REPLACE INTO prefs VALUES ('gamemode',1,NULL,'freeplay');
        INSERT OR REPLACE INTO prefs VALUES ('freeplaysong',0,15,NULL);
        INSERT OR REPLACE INTO prefs VALUES ('diff',0,2,NULL);"
    ARROWDUEL_AUTOPLAY=$autoplay SDL_AUDIODRIVER=dummy "$window" --data "$folder" --scene "$scene" \
        --frames "$frames" ${SCREENSHOTS_WINDOW:+--window-size "$SCREENSHOTS_WINDOW"} --screenshot "$out/$name.png" >/dev/null
}

shot title Main 120 0
shot list FreePlayMode 120 0
shot song Prototype_Protrait 900 1
echo "screenshots: $out/title.png $out/list.png $out/song.png"
