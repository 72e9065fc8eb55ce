# Shared by play.sh and test.sh: the repository root, set-up and configure.
ARROWDUEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ARROWDUEL_BUILD_DIR="${ARROWDUEL_BUILD_DIR:-$ARROWDUEL_ROOT/build}"

# Arguments: extra CMake options.
arrowduel_setup_and_configure() {
  if [[ "${ARROWDUEL_SKIP_SETUP:-0}" != "1" ]]; then
    bash "$ARROWDUEL_ROOT/scripts/setup-deps.sh"
  fi
  cmake -S "$ARROWDUEL_ROOT" -B "$ARROWDUEL_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
