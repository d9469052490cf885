#!/usr/bin/env bash
# Builds and runs every tier: the unit tier also under AddressSanitizer with
# UndefinedBehaviorSanitizer, its threading test under ThreadSanitizer, and each fuzz target
# (clang's libFuzzer) for a few seconds from its seed corpus; then the unit, integration and
# e2e tiers on Debian 13 (scripts/debian13.sh; skipped with a reason where its root cannot be
# made, or with TESSERA_DEBIAN13=0).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

configure build
configure build-asan -DTESSERA_UNIT_ONLY=ON -DTESSERA_SANITIZE=address,undefined
configure build-tsan -DTESSERA_UNIT_ONLY=ON -DTESSERA_SANITIZE=thread
configure build-fuzz -DTESSERA_UNIT_ONLY=ON -DTESSERA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++

status=0
echo "== unit, integration and e2e =="
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo "== unit under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit || status=1
echo "== threads under ThreadSanitizer =="
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan --output-on-failure -L threads || status=1
echo "== fuzz targets, briefly =="
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz || status=1
if [ "${TESSERA_DEBIAN13:-1}" = 0 ]; then
  echo "debian13: skipped: TESSERA_DEBIAN13=0"
else
  debian13=0
  JOBS=$jobs scripts/debian13.sh test || debian13=$?
  # 77: the root could not be made (the script said why); the tiers above decide.
  [ $debian13 -eq 0 ] || [ $debian13 -eq 77 ] || status=1
fi
exit $status
