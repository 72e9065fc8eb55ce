#!/usr/bin/env bash
# Installs the Debian packages Arrow Duel needs to build, test and play, and
# only those that are missing. Run as root on a fresh Debian 12 machine it
# installs them itself; as another user it prints the command to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev
  libsqlite3-dev libsimdjson-dev libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev
  libkissfft-dev  # the chart maker's spectra (BSD)
  fonts-dejavu-core libfontconfig-dev
  xvfb xauth
  libx11-dev   # the window asks the X server for its clock, to time presses
  libxtst-dev  # tools/presslatency: real key events sent to the window under Xvfb
  brotli       # scripts/web.sh: the page's files precompressed
)
# Extra packages can be asked for by the other set-up steps of the project.
if [[ -n "${ARROWDUEL_EXTRA_PACKAGES:-}" ]]; then
  read -r -a extra <<<"$ARROWDUEL_EXTRA_PACKAGES"
  PACKAGES+=("${extra[@]}")
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup-deps: not a Debian system; make sure these are installed: ${PACKAGES[*]}" >&2
  exit 0
fi

missing=()
for package in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
  if [[ "$status" != "installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

install_line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [[ "$(id -u)" -ne 0 ]]; then
  echo "setup-deps: missing packages: ${missing[*]}" >&2
  echo "setup-deps: run as root:  $install_line" >&2
  exit 1
fi

echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}" </dev/null
