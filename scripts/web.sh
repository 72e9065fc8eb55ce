#!/usr/bin/env bash
# The game in a browser: builds the WebAssembly version with Debian's
# emscripten and serves it on 127.0.0.1.
#
#   bash scripts/web.sh               build, then serve (prints the address)
#   bash scripts/web.sh --port 8080   the same on a chosen port
#   bash scripts/web.sh --build       build only (build-web/page/)
#   bash scripts/web.sh --test        build, then run the browser tests in
#                                     headless Chromium
#
# The libraries the page links (SDL2 and friends, freetype, simdjson) are
# built once from Debian's source packages into ~/.cache/arrowduel-web
# (web/deps.sh); later builds find them there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode=serve
port=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --test) mode=test ;;
    --build) mode=build ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    --port=*) port="${1#--port=}" ;;
    -h|--help) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

web_build_dir="${ARROWDUEL_WEB_BUILD_DIR:-$ARROWDUEL_ROOT/build-web}"
if [[ "${ARROWDUEL_SKIP_SETUP:-0}" != "1" ]]; then
  ARROWDUEL_EXTRA_PACKAGES="emscripten chromium dpkg-dev ${ARROWDUEL_EXTRA_PACKAGES:-}" \
    bash "$ARROWDUEL_ROOT/scripts/setup-deps.sh"
fi
if ! command -v emcc >/dev/null; then
  echo "web.sh: emscripten is not installed (apt-get install emscripten)" >&2
  exit 1
fi
# Debian's emscripten runs offline only with its JavaScript tools on NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

prefix="$(bash "$ARROWDUEL_ROOT/web/deps.sh" | tail -1)"
# A build configured against other libraries starts over.
if [[ -f "$web_build_dir/CMakeCache.txt" && "$(cat "$web_build_dir/.deps-prefix" 2>/dev/null)" != "$prefix" ]]; then
  rm -rf "$web_build_dir"
fi
mkdir -p "$web_build_dir"
echo "$prefix" >"$web_build_dir/.deps-prefix"
emcmake cmake -S "$ARROWDUEL_ROOT" -B "$web_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$web_build_dir" --target arrowduel -j"${ARROWDUEL_WEB_JOBS:-$(nproc)}"
page="$web_build_dir/page"
cp "$page/arrowduel.html" "$page/index.html"
# The page's files and the songs' charts precompressed (gzip, and brotli
# where it is installed):
# web/serve.py answers with the one the browser accepts.
for file in "$page"/*.html "$page"/*.js "$page"/*.wasm "$page"/*.data "$page"/Songs/*/*.json; do
  [[ -f "$file" ]] || continue
  [[ "$file.gz" -nt "$file" ]] || { gzip -9 -n -k -f "$file" && touch "$file.gz"; }
  if command -v brotli >/dev/null; then
    [[ "$file.br" -nt "$file" ]] || { brotli -q 11 -k -f "$file" && touch "$file.br"; }
  fi
done
echo "web.sh: the page is in $page"

case "$mode" in
  build) ;;
  test)
    python3 "$ARROWDUEL_ROOT/web/test_web.py" "$page" \
      --figures "$web_build_dir/web-figures.json" --shot "$web_build_dir/phone.png"
    ;;
  serve)
    exec python3 "$ARROWDUEL_ROOT/web/serve.py" "$page" --port "$port"
    ;;
esac
