#!/usr/bin/env bash
# Every benchmark in one run, in a desktop session of its own (scripts/headless.sh): the peers and
# builds first (bench/setup.sh), then start-up against KeePassXC and MiniBrowser, the everyday
# actions on both drawing paths, the 10,000-row import with scrolling and unlocking a sealed list.
# Prints each benchmark's table; nothing here is a test.
#
# usage: bash bench/run-all.sh [runs]      (default 5 start-ups and 3 action runs per path)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-}
bench/setup.sh
export QUILLBOX_BINARY=$PWD/build/test/quillbox
in_session=(scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512')
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "== start-up"
"${in_session[@]}" node bench/compare-startup.mjs ${runs:+"$runs"}
echo "== everyday actions, 1,000 records"
"${in_session[@]}" node bench/interactions.mjs 1000 ${runs:+"$runs"}
echo "== 10,000-row import and scrolling"
"${in_session[@]}" node bench/import-10k.mjs 10000
echo "== unlocking a sealed list"
bash bench/unlock.sh ${runs:+"$runs"}
