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
# Optimised (-O1) without debug information: a demo needs no line tables,
# nor the compile time -O2 adds (a fifth more, measured).
build=${TILLORA_BUILD:-build}
if [ ! -f "$build/build.ninja" ]; then
  echo "run-demo: the first build takes a few minutes (later starts rebuild only what changed)."
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DTILLORA_API_BASE=http://127.0.0.1:8787 -DTILLORA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target app tillora tillora-demo

# The app starts only once its own demo back end serves: with port 8787 held
# by something else, the app would talk to that instead.
log=$(mktemp)
"$build/tillora-demo" 8787 "$@" >"$log" 2>&1 &
demo=$!
trap 'kill $demo 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
  if ! kill -0 "$demo" 2>/dev/null; then
    cat "$log" >&2
    echo "run-demo: the demo back end did not start (is port 8787 in use? see: ss -ltnp 'sport = :8787'); the app was not started" >&2
    exit 1
  fi
  grep -q "serving" "$log" && break
  sleep 0.1
done
if ! grep -q "serving" "$log"; then
  echo "run-demo: the demo back end did not answer within 10 s; the app was not started" >&2
  exit 1
fi
# The demo's own lines (reports the app sends) keep showing here.
tail -n +1 -f --pid="$demo" "$log" &

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  "$build/tillora"
else
  # No desktop session: bring a private bus and keyring for the device store.
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  chmod 700 "$XDG_RUNTIME_DIR"
  dbus-run-session -- bash -c 'echo -n demo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true; "'"$build"'/tillora"'
fi
