#!/usr/bin/env bash
# Configures and builds into the given folder; further arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: build.sh BUILD_DIR [cmake options...]}
shift
scripts/configure.sh "$build_dir" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
