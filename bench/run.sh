#!/usr/bin/env bash
# All benchmarks, one table each: start-up and memory side by side, then the paint benchmarks.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
python3 bench/startup.py --build "$build" --runs "${RUNS:-7}" "${@:2}"
# The skinned frame: its non-client paint beside one blit of the band, then the mouse moves
# across the caption and the size changes (offscreen unless QT_QPA_PLATFORM says otherwise).
"$build/bench/skin_paint" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_report_aggregates_only=true
"$build/bench/skin_interaction" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_report_aggregates_only=true
