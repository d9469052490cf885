#!/usr/bin/env bash
# All benchmarks, one table each: start-up and memory side by side, then the paint benchmarks.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
python3 bench/startup.py --build "$build" --runs "${RUNS:-7}" "${@:2}"
