#!/usr/bin/env bash
# Builds kvelar and runs every test: the test suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a bounded time.
#
#   scripts/test.sh           everything
#   KVELAR_QUICK=1 scripts/test.sh   the plain test suite only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KVELAR_FUZZ_SECONDS:-60}
export QT_QPA_PLATFORM=offscreen

"$root/scripts/setup.sh"

echo "== source format" >&2
# Every C++ file follows the top .clang-format; scripts/format.sh applies it.
"$root/scripts/format.sh" --check

echo "== shipped data" >&2
# The data in data/ must be what its sources build, and the phrase base must pass its checks:
# no key caught inside a common word, no exit mark on a line that says no goodbye.
python3 "$root/tools/data/build_words.py" --check --quiet
python3 "$root/tools/data/build_stock.py" --check >/dev/null
python3 "$root/tools/data/build_dictionary.py" --check >/dev/null

echo "== tests" >&2
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVELAR_BENCH=ON >/dev/null
cmake --build "$root/build-test" -j"$jobs"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# Runs ctest in a build folder and keeps its closing count for the summary line.
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$1" --output-on-failure -j"$jobs" --timeout "$2" 2>&1 | tee "$log" || status=$?
  grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 >>"$summary" || true
  rm -f "$log"
  return "$status"
}
# Prints the one closing line: all test runs together.
report() {
  awk '{ for (i = 1; i <= NF; i++) if ($i == "of") total += $(i + 1); for (i = 1; i <= NF; i++) if ($i == "failed" && $(i - 1) == "tests") failed += $(i - 2) }
       END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$summary"
}

run_ctest "$root/build-test" 300

# The shipped knowledge base passes kvelar-chat's base check: a finding fails the run.
echo "== base check of data/" >&2
"$root/build-test/chat/kvelar-chat" --check "$root/data"

if [ -n "${KVELAR_QUICK:-}" ]; then
  report
  exit 0
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer" >&2
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKVELAR_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest "$root/build-asan" 600

echo "== fuzzers, ${fuzz_seconds}s each" >&2
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVELAR_FUZZ=ON -DKVELAR_GUI=OFF -DKVELAR_TESTS=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
shopt -s nullglob
for fuzzer in "$root"/build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  corpus=$(mktemp -d)
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -R "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  echo "-- $name" >&2
  log=$(mktemp)
  if ! "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzzer $name failed" >&2
    exit 1
  fi
  tail -n 6 "$log" >&2
  rm -rf "$corpus" "$log"
done
report
