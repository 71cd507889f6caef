#!/usr/bin/env bash
# Idle figures for the issue notes, from a Release build with the tests on:
# the demo's cash dashboard and a bare Qt window side by side, in one run so
# that both see the same machine load. Then the switch and paint benchmarks.
#   TILLORA_BUILD=build-rel bash scripts/idle-figures.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TILLORA_BUILD:-build-rel}
secs=${1:-180}
probe="$build/tests/idle_probe"
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 LANG=C.UTF-8

out=$(mktemp -d)
i=0
for args in "bare" "app" "bare --motion-off" "app --motion-off" "bare --minimised" "app --minimised"; do
  # shellcheck disable=SC2086
  "$probe" $args --seconds "$secs" > "$out/$i" 2>/dev/null &
  i=$((i + 1))
done
wait
cat "$out"/*
"$build/tests/tst_bench_switch" -median 9 2>/dev/null | grep -E 'RESULT|msecs' || true
