#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, freetype, simdjson, libsndfile) with emscripten, from Debian's source packages
# of the very versions the desktop build uses, into a cache outside the clone:
#
#   ${ARROWDUEL_WEB_CACHE:-~/.cache/arrowduel-web}/<emscripten version>-<hash>/prefix
#
# The hash covers the recipe's version and the source versions, so a second
# build (or a second clone) finds the libraries ready; raise RECIPE when the
# build options below change. Prints the prefix on the last
# line of standard output.
#
# The sources come through apt-get with a private apt state under the cache:
# the machine's own apt sources, with their "deb" lines turned into "deb-src",
# so nothing on the machine's apt set-up changes.
set -euo pipefail

die() { echo "web/deps: $*" >&2; exit 1; }
command -v emcc >/dev/null || die "emcc not found (install Debian's emscripten package)"
command -v dpkg-query >/dev/null || die "not a Debian system: the libraries are built from Debian's source packages"

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${ARROWDUEL_WEB_JOBS:-$(nproc)}"
(( jobs > 6 )) && jobs=6

# Source package and version of each library, taken from the desktop's
# development packages.
DEV_PACKAGES=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev libsimdjson-dev
  libsndfile1-dev)
sources=()
for dev in "${DEV_PACKAGES[@]}"; do
  line="$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev" 2>/dev/null)" ||
    die "$dev is not installed (run scripts/setup-deps.sh)"
  sources+=("$line")
done

RECIPE=1
emcc_version="$(emcc -dumpversion 2>/dev/null || emcc --version | head -1 | awk '{print $NF}')"
script_hash="$(printf '%s\n' "recipe $RECIPE" "${sources[@]}" | sha256sum | cut -c1-12)"
cache_root="${ARROWDUEL_WEB_CACHE:-$HOME/.cache/arrowduel-web}"
cache="$cache_root/emscripten-$emcc_version-$script_hash"
prefix="$cache/prefix"

if [[ -f "$cache/done" ]]; then
  echo "$prefix"
  exit 0
fi

# One build at a time per cache folder.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [[ -f "$cache/done" ]]; then
  echo "$prefix"
  exit 0
fi

echo "web/deps: building the browser libraries into $cache (once per version)" >&2
rm -rf "$cache/src" "$cache/build" "$prefix"
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/apt/parts" "$cache/src" "$cache/build"

# -- sources ---------------------------------------------------------------
apt_dir="$cache/apt"
: >"$apt_dir/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
  [[ -f "$f" ]] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -q update >&2 || die "apt-get update of the source lists failed"
(cd "$cache/src" && apt-get "${apt_opts[@]}" -q source --download-only "${sources[@]}" >&2) ||
  die "apt-get source failed for: ${sources[*]}"
for dsc in "$cache/src"/*.dsc; do
  (cd "$cache/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null) || die "cannot unpack $dsc"
done
source_dir() {  # the unpacked tree of a source package
  local dir
  dir="$(find "$cache/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)"
  [[ -n "$dir" ]] || die "no unpacked source for $1"
  echo "$dir"
}

# -- builds ----------------------------------------------------------------
build() {  # name, source dir, CMake options...
  local name="$1" dir="$2"
  shift 2
  echo "web/deps: $name" >&2
  emcmake cmake -S "$dir" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; die "configuring $name failed"; }
  cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; die "building $name failed"; }
}

build sdl2 "$(source_dir libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build freetype "$(source_dir freetype)" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build sdl2_ttf "$(source_dir libsdl2-ttf)" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# PNG and JPEG through the bundled stb_image (and PNG saving through miniz):
# no libpng or libjpeg to carry.
build sdl2_image "$(source_dir libsdl2-image)" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_BMP=ON
# WAV and OGG Vorbis (stb_vorbis, bundled): what the game's clips are.
build sdl2_mixer "$(source_dir libsdl2-mixer)" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
build simdjson "$(source_dir simdjson)" \
  -DSIMDJSON_ENABLE_THREADS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF
# Sound headers are checked through libsndfile before a file is decoded: its
# own WAV, AIFF and other PCM readers are enough for the page (the songs are
# synthesised; no codec libraries to carry).
build libsndfile "$(source_dir libsndfile)" \
  -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF

rm -rf "$cache/build" "$cache/src" "$cache/apt"
touch "$cache/done"
echo "web/deps: done" >&2
echo "$prefix"
