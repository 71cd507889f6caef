#!/usr/bin/env bash
# Idle figures for the issue notes, from a Release build with the tests on:
# the demo's cash dashboard as a person starts it (the update offered in the
# bar, the news on, club code and PIN), the same dashboard reached directly,
# and a bare Qt window, side by side in one run so that all see the same
# machine load. On an X server (a private Xvfb unless --offscreen), so that
# "unmapped" takes the window off the screen as a window manager does.
# Then the switch benchmark.
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-rel --target idle_probe tst_bench_switch
#   TILLORA_BUILD=build-rel bash scripts/idle-figures.sh [seconds] [--offscreen]
# Wake-ups a second do not depend on the machine's load; CPU shares do.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TILLORA_BUILD:-build-rel}
secs=${1:-180}
probe="$build/tests/idle_probe"
export QT_FONT_DPI=96 LANG=C.UTF-8

if [ "${2:-}" = "--offscreen" ]; then
  export QT_QPA_PLATFORM=offscreen
elif [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$secs"
else
  export QT_QPA_PLATFORM=xcb
fi

out=$(mktemp -d)
i=0
for args in "bare" "bare --unmapped" \
            "app --real" "app --real --motion-off" "app --real --minimised" "app --real --unmapped" \
            "app" "app --motion-off" "app --minimised"; do
  # shellcheck disable=SC2086
  "$probe" $args --seconds "$secs" > "$out/$i" 2>/dev/null &
  i=$((i + 1))
done
wait
for f in $(ls "$out" | sort -n); do cat "$out/$f"; done
rm -rf "$out"
# The benchmark lives in a program shared with others of its kind (named
# by ctest's list); the program runs the file named first.
bench=$(grep -o 'add_test(\[=\[tst_bench_switch\]=\] "[^"]*"' "$build/tests/CTestTestfile.cmake" 2>/dev/null \
        | sed 's/.*"\(.*\)"/\1/' || true)
# ctest names it where it was configured: take it from this build folder.
bench=${bench:+$build/tests/$(basename "$bench")}
if [ -n "$bench" ] && [ -x "$bench" ]; then
  "$bench" tst_bench_switch -median 9 2>/dev/null | grep -E 'RESULT|msecs' || true
else
  echo "idle-figures: no switch benchmark in $build (build tst_bench_switch)" >&2
fi
