#!/usr/bin/env bash
# Unlock time of a sealed list through the host's sealing code (bench/unlock.cpp), in the test build.
#
# usage: bash bench/unlock.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/test --target quillbox_unlock_bench >/dev/null
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
build/test/quillbox_unlock_bench "${1:-5}"
