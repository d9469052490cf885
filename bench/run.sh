#!/usr/bin/env bash
# Every benchmark, side by side in one table (see bench/README.md).
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
python3 bench/run_all.py --build "$build" --runs "${RUNS:-7}" --repetitions "${REPETITIONS:-5}" \
  --playback-runs "${PLAYBACK_RUNS:-3}" ${QUICK:+--quick}
# SOAK=MINUTES: the long runs too, that many minutes per page and program.
if [ -n "${SOAK:-}" ]; then
  echo
  echo "Long runs (bench/soak.py):"
  echo
  PYTHONPATH=scripts python3 bench/soak.py --build "$build" --minutes "$SOAK"
fi
