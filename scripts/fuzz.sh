#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and UBSan in build/fuzz
# and runs each for SECONDS, starting from its seed corpus (tests/fuzz/corpus/<target>/; what it
# finds new goes to build/fuzz/corpus/<target>/, crashes to build/fuzz/findings/<target>/).
#   scripts/fuzz.sh SECONDS [TARGET...]
# Prints one line per target, "fuzz TARGET RUNS runs, NEW new inputs, ok|FOUND", and exits 1 when
# any target found a crash, a leak or a hang. CB_FUZZ_SEED fixes the fuzzer's random seed, so a run
# repeats the same search (CI does; a developer's long runs leave it unset to search anew).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene fuzz_script fuzz_store fuzz_feed fuzz_picture fuzz_recording)
build="${CB_FUZZ_BUILD:-build/fuzz}"
jobs="${CB_FUZZ_JOBS:-$(nproc)}"
seed=()
[ -z "${CB_FUZZ_SEED:-}" ] || seed=(-seed="$CB_FUZZ_SEED")
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCB_SANITIZE=ON -DCB_FUZZ=ON -DCB_BUILD_BENCH=OFF >/dev/null || exit 2
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/fuzz-build.log" 2>&1 || {
  tail -30 "$build/fuzz-build.log"
  exit 2
}

# Every seed of every corpus first (the ctest entries of tests/fuzz).
ctest --test-dir "$build" -R '^fuzz_.*_corpus$' --output-on-failure >"$build/fuzz-corpus.log" 2>&1 || {
  tail -30 "$build/fuzz-corpus.log"
  exit 1
}
grep -E 'tests passed' "$build/fuzz-corpus.log" | sed 's/^/fuzz corpora: /'

found=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  log="$build/$t.log"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    "${seed[@]}" -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1
  code=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  new=$(grep -o 'stat::new_units_added: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ $code -eq 0 ]; then
    echo "fuzz $t ${runs:-0} runs, ${new:-0} new inputs, ok"
  else
    found=1
    echo "fuzz $t ${runs:-0} runs, ${new:-0} new inputs, FOUND (exit $code): $(ls "$findings" | head -3 | tr '\n' ' ')"
    grep -m3 -E 'ERROR: |SUMMARY: |runtime error' "$log" | sed 's/^/  /'
  fi
done
exit $found
