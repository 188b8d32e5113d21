#!/usr/bin/env bash
# Start-up cost of GTK's renderers under Xvfb, side by side: for each renderer, the time from
# launch until the page has loaded, and the memory (RSS) of the application and its engine
# processes at that moment. Needs the WebDriver build (its --probe-script switch reports the load).
#
# usage: bench/startup.sh [BINARY] [RUNS]     (run it inside scripts/headless.sh)
set -euo pipefail
binary=${1:-build/test/quillbox}
runs=${2:-5}
renderers=(default cairo)

rss_kib_of_tree() {
  local pid=$1 total=0 child
  total=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    total=$((total + $(rss_kib_of_tree "$child")))
  done
  echo "$total"
}

one_run() {
  local renderer=$1 home out start pid elapsed rss
  home=$(mktemp -d)
  out=$home/out
  start=$(date +%s%N)
  if [[ $renderer == default ]]; then
    env -u GSK_RENDERER HOME="$home" XDG_DATA_HOME="$home/d" XDG_CACHE_HOME="$home/c" XDG_CONFIG_HOME="$home/f" \
      "$binary" --probe-script='1' >"$out" 2>/dev/null &
  else
    GSK_RENDERER=$renderer HOME="$home" XDG_DATA_HOME="$home/d" XDG_CACHE_HOME="$home/c" XDG_CONFIG_HOME="$home/f" \
      "$binary" --probe-script='1' >"$out" 2>/dev/null &
  fi
  pid=$!
  for _ in $(seq 1 600); do
    grep -q '^probe-' "$out" 2>/dev/null && break
    sleep 0.02
  done
  elapsed=$((($(date +%s%N) - start) / 1000000))
  rss=$(rss_kib_of_tree "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  rm -rf "$home" 2>/dev/null || true  # an engine helper may still be closing its cache files
  echo "$elapsed $rss"
}

declare -A time_sum rss_sum
for renderer in "${renderers[@]}"; do time_sum[$renderer]=0; rss_sum[$renderer]=0; done
for ((run = 1; run <= runs; run++)); do
  for renderer in "${renderers[@]}"; do
    read -r elapsed rss < <(one_run "$renderer")
    time_sum[$renderer]=$((time_sum[$renderer] + elapsed))
    rss_sum[$renderer]=$((rss_sum[$renderer] + rss))
  done
done
printf '%-8s %14s %16s\n' renderer 'load (ms, avg)' 'RSS (MiB, avg)'
for renderer in "${renderers[@]}"; do
  printf '%-8s %14d %16d\n' "$renderer" $((time_sum[$renderer] / runs)) $((rss_sum[$renderer] / runs / 1024))
done
