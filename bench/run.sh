#!/usr/bin/env bash
# Every benchmark, side by side in one table (see bench/README.md).
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
exec python3 bench/run_all.py --build "$build" --runs "${RUNS:-7}" --repetitions "${REPETITIONS:-5}" \
  --playback-runs "${PLAYBACK_RUNS:-3}" ${QUICK:+--quick}
