#!/usr/bin/env bash
# Time and memory of 1,000 breach-check lookups in a generated 1 GB list (bench/breach-lookup.cpp),
# in the test build. The list is written once to build/bench-data/ and kept.
#
# usage: bash bench/breach-lookup.sh [megabytes] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/test --target quillbox_breach_bench >/dev/null
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
build/test/quillbox_breach_bench build/bench-data "${1:-1024}" "${2:-5}"
