#!/usr/bin/env bash
# Every benchmark in one run, in a desktop session of its own (scripts/headless.sh): the peers and
# builds first (bench/setup.sh), then start-up against the engine's floor, KeePassXC and GNOME
# Secrets, the everyday actions on the drawing path the application ships with, the 10,000-row
# import with jumps and scrolling, unlocking a sealed list, the password report and the breach
# check (whose generated 1 GB list is kept in build/bench-data/). Prints each benchmark's table and
# goals; nothing here is a test. The engine's composited drawing paths are measured by
# bench/interactions.mjs alone (its usage line).
#
# usage: bash bench/run-all.sh [runs]      (default 7 start-ups and 3 action runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-}
bench/setup.sh
export QUILLBOX_BINARY=$PWD/build/test/quillbox
in_session=(scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512')
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo); load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== start-up"
"${in_session[@]}" node bench/compare-startup.mjs ${runs:+"$runs"}
echo "== everyday actions, 1,000 records"
"${in_session[@]}" node bench/interactions.mjs 1000 3 shipped
echo "== 10,000-row import, jumps and scrolling"
"${in_session[@]}" node bench/import-10k.mjs 10000
echo "== unlocking a sealed list"
bash bench/unlock.sh ${runs:+"$runs"}
echo "== the password report, 1,000 entries"
"${in_session[@]}" node bench/password-report.mjs 1000 3
echo "== the breach check, 1,000 lookups in a 1 GB list"
bash bench/breach-lookup.sh
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
