#!/usr/bin/env bash
# Builds Tillora with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test offscreen, with a throwaway secret service for the key store.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=${TILLORA_TEST_BUILD:-build-ci}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTILLORA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the life of the process: leaks are not
# what this run looks for. Freed memory stays with the process instead of
# going back to the system every few seconds and faulting in again: the same
# checks, a tenth less time in the walk.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A private home, session bus and unlocked keyring, so nothing lands in the
# real home and the secret store works without a desktop.
export HOME=$(mktemp -d)
export XDG_DATA_HOME=$HOME/data XDG_RUNTIME_DIR=$HOME/run
mkdir -p -m700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --test-dir "'"$build"'" --output-on-failure -j "'"$jobs"'" --timeout 600
'

# --- Windows host program: cross-built with mingw-w64 and tested under Wine
# against the stand-in engine, each test on its own virtual X server. The Wine
# prefix lives in the build folder and is made once.
win_build=${TILLORA_WIN_BUILD:-build-win}
# Debian's wine64 package does not put its program on PATH.
wine64=$(dpkg -L wine64 | grep '/wine64$' | head -n1)
wineserver=$(dirname "$wine64")/wineserver
cmake -S host -B "$win_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DWINE64="$wine64" >/dev/null
cmake --build "$win_build" -j "$jobs"

export WINEPREFIX="$PWD/$win_build/wpfx" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine64" wineboot -i
  "$wineserver" -w
fi
# One at a time: the tests share one Wine server and look for each other's windows.
win_status=0
ctest --test-dir "$win_build" --output-on-failure --timeout 600 || win_status=$?
"$wineserver" -k 2>/dev/null || true
exit "$win_status"
# --- end of the Windows host block
