#!/usr/bin/env bash
# Runs every end-to-end test file on its own, one after the other on one X server, and writes how
# long each took to scripts/e2e-durations.json, by which scripts/e2e-shard.mjs balances the shards
# of the test command. Takes as long as the whole suite: run it after files were added or have
# grown a lot, on a machine doing nothing else. Needs the test build (build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${QUILLBOX_MEASURING_DURATIONS:-}" ]]; then
  QUILLBOX_MEASURING_DURATIONS=1 QUILLBOX_BINARY="$PWD/build/test/quillbox" exec \
    scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512' "$0"
fi

entries=()
for file in tests/e2e/*.test.mjs; do
  started=$EPOCHREALTIME
  # A failing file still took its time; the failure is the test command's to report.
  node --test --test-concurrency=1 "$file" >/dev/null 2>&1 || echo "failed: $file" >&2
  seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  echo "$seconds s $file"
  entries+=("  \"$(basename "$file")\": $seconds")
done
{
  echo '{'
  (IFS=$'\n'; echo "${entries[*]}") | sed '$!s/$/,/'
  echo '}'
} >scripts/e2e-durations.json
