#!/usr/bin/env bash
# PercentDecode beside libcurl's curl_easy_unescape on the same 1 MiB texts, in one run:
# both rates in million input characters per second and their ratio.
#   bash bench/decode_vs_curl.sh [build folder, default build/native]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/decode_peer_bench" --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_format=json > "$json"
python3 - "$json" <<'PY'
import json, sys
rates = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name, arg = b["run_name"].split("/")
    rates[(name, b.get("label", arg))] = b["items_per_second"] / 1e6
print(f"{'text':15s} {'PercentDecode':>15s} {'curl_unescape':>15s} {'ratio':>7s}   (M characters/s, medians)")
for text in ["mix", "ascii", "raw-non-ascii"]:
    ours, curl = rates[("BM_PercentDecode", text)], rates[("BM_CurlUnescape", text)]
    print(f"{text:15s} {ours:15.0f} {curl:15.0f} {ours / curl:6.2f}x")
PY
