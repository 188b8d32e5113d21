#!/usr/bin/env bash
# Builds the libFuzzer targets (host/fuzz/*_fuzz.cpp) with clang in the given build folder and runs
# each of them in turn, starting from its seed corpus in host/fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh BUILD_DIR            a short run of each with a fixed seed and a fixed number of
#                                        inputs: the same inputs on every run
#   scripts/fuzz.sh BUILD_DIR SECONDS    each target for SECONDS with a fresh seed; the inputs found
#                                        are kept in BUILD_DIR/fuzz-corpus/<name>/ and carried into
#                                        the next long run
#
# Further CMake options for the configure step go in QUILLBOX_FUZZ_CMAKE_OPTIONS.
# A finding stops the run with a non-zero status; the input that caused it is written to
# BUILD_DIR/fuzz-findings/ (replay it with `BUILD_DIR/<name>_fuzz FILE`).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-}
# Inputs per target in a short run; the path check works on real folders, and the breach list's
# search reads a list of a few hundred lines twice per input, so both are slower per input.
declare -A short_run_inputs=([path_scope]=20000 [breach_list]=20000)
default_short_run_inputs=100000

read -ra cmake_options <<<"${QUILLBOX_FUZZ_CMAKE_OPTIONS:-}"
# -O1 and line tables: fast enough to fuzz, quick to build, and reports still name file and line.
CC=clang-16 CXX=clang++-16 scripts/configure.sh "$build_dir" -DQUILLBOX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO='-O1 -gline-tables-only' -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -gline-tables-only' \
  "${cmake_options[@]}"
cmake --build "$build_dir" --target quillbox_fuzzers --parallel "$(nproc)"

# Reports name functions, files and lines when a symbolizer is at hand.
if symbolizer=$(command -v llvm-symbolizer); then export ASAN_SYMBOLIZER_PATH=$symbolizer; fi

findings="$build_dir/fuzz-findings"
mkdir -p "$findings"
targets=("$build_dir"/*_fuzz)
[[ -x "${targets[0]}" ]] || { echo "no fuzz targets in $build_dir" >&2; exit 1; }

for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  seeds="host/fuzz/corpus/$name"
  options=(-artifact_prefix="$findings/$name-" -timeout=10)
  [[ -f "host/fuzz/${name}_fuzz.dict" ]] && options+=(-dict="host/fuzz/${name}_fuzz.dict")
  if [[ -n "$seconds" ]]; then
    found="$build_dir/fuzz-corpus/$name"
    mkdir -p "$found"
    options+=(-max_total_time="$seconds")
  else
    # New inputs go to a folder emptied first, so every short run starts from the seeds alone.
    found="$build_dir/fuzz-scratch/$name"
    rm -rf "$found"
    mkdir -p "$found"
    options+=(-seed=1 -runs="${short_run_inputs[$name]:-$default_short_run_inputs}")
  fi
  started=$SECONDS
  log="$build_dir/fuzz-$name.log"
  if ! "$target" "${options[@]}" "$found" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz target $name found a fault; its input is in $findings/" >&2
    exit 1
  fi
  echo "fuzz $name: $(grep -Eo '^Done [0-9]+ runs' "$log" | cut -d' ' -f2) inputs in $((SECONDS - started)) s"
done
