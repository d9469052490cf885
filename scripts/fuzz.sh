#!/usr/bin/env bash
# Builds the fuzz targets (clang) and runs each for a while: scripts/fuzz.sh [seconds each]
# (default 300). What a target finds is kept in build-fuzz/tests/fuzz/corpus/<name>/; an
# input that fails is saved as build-fuzz/tests/fuzz/crash-<name>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSERA_UNIT_ONLY=ON -DTESSERA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"
out=build-fuzz/tests/fuzz
status=0
for fuzzer in "$out"/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  echo "== $name: ${seconds} s"
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/crash-$name-" \
    "$out/corpus/$name" "tests/fuzz/corpus/$name" || status=1
done
exit $status
