#!/bin/sh
# lean-start-libraries.sh READELF GAME WINDOW: fails when GAME needs a library
# of SDL, of a display server or libcurl at start-up (it opens them when a run
# asks for them), or when WINDOW (which needs SDL) shows no SDL, which would
# mean the lists were not read.
readelf=$1 game=$2 window=$3
needed() {
  out=$("$readelf" -d "$1") || { echo "cannot read $1"; exit 2; }
  printf '%s\n' "$out" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}
not_at_start='^lib(SDL2|X11|xcb|Xext|wayland|GL|EGL|pulse|asound|fontconfig|freetype|curl)'
game_needs=$(needed "$game")
window_needs=$(needed "$window")
if ! printf '%s\n' "$window_needs" | grep -Eq '^libSDL2'; then
  echo "no SDL read in the needed libraries of $window:"; printf '%s\n' "$window_needs"; exit 2
fi
bad=$(printf '%s\n' "$game_needs" | grep -E "$not_at_start")
if [ -n "$bad" ]; then
  echo "$game needs at start-up:"; printf '%s\n' "$bad"; exit 1
fi
echo "$game needs:" $game_needs
