#!/usr/bin/env bash
# Builds Tillora, starts the demo back end on 127.0.0.1:8787 and opens the app
# against it. Club code: demo; PINs 1111 (director) … 4444 (cashier).
# Arguments go to the demo back end: --no-shift starts the day with the last
# shift closed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# Only what runs: the app, its launcher and the demo back end (the tests
# build in their own folder through scripts/test.sh).
build=${TILLORA_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLORA_API_BASE=http://127.0.0.1:8787 \
  -DTILLORA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target app tillora tillora-demo

"$build/tillora-demo" 8787 "$@" &
demo=$!
trap 'kill $demo 2>/dev/null || true' EXIT
sleep 0.5

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  "$build/tillora"
else
  # No desktop session: bring a private bus and keyring for the device store.
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  chmod 700 "$XDG_RUNTIME_DIR"
  dbus-run-session -- bash -c 'echo -n demo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true; "'"$build"'/tillora"'
fi
