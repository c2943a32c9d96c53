#!/usr/bin/env bash
# Builds the libFuzzer targets (cmake --preset fuzz) and runs each in turn for a time budget. Exits non-zero
# when any target reports a finding (crash, leak, undefined behaviour, broken invariant, timeout, memory).
#
#   scripts/fuzz.sh [seconds-per-target] [target...]       default: 60 seconds, every target
#   FUZZ_FLAGS="-runs=10000000" nice -n 19 scripts/fuzz.sh 1800 split_link
#
# Findings are written to build/fuzz/findings/<target>-*; a target's output to build/fuzz/logs/<target>.log.
# Inputs that reach new code collect in build/fuzz/corpus/<target>/, beside the seeds in fuzz/corpus/<target>/.
# Reproduce a finding with: build/fuzz/fuzz/<target>_fuzzer <finding-file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

out=build/fuzz
mkdir -p "$out/findings" "$out/logs"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for binary in "$out"/fuzz/*_fuzzer; do
    name=$(basename "$binary")
    targets+=("${name%_fuzzer}")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
printf '%-20s %12s %10s %8s  %s\n' target executions exec/s cov result
for target in "${targets[@]}"; do
  binary="$out/fuzz/${target}_fuzzer"
  [ -x "$binary" ] || { echo "no fuzz target named $target" >&2; exit 2; }
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$out/findings/$target-")
  [ -f "fuzz/dict/$target.dict" ] && args+=(-dict="fuzz/dict/$target.dict")
  [ -f "fuzz/options/$target" ] && read -r -a extra <"fuzz/options/$target" && args+=("${extra[@]}")
  # shellcheck disable=SC2206
  args+=(${FUZZ_FLAGS:-})
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  log="$out/logs/$target.log"
  result=clean
  "$binary" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || { result="FINDING (see $log)"; failed+=("$target"); }
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  coverage=$(sed -n 's/^#[0-9]*.*[[:space:]]cov: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  printf '%-20s %12s %10s %8s  %s\n' "$target" "${executions:--}" "${speed:--}" "${coverage:--}" "$result"
done

if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]}" >&2
  exit 1
fi
