#!/usr/bin/env bash
# Configures a build folder: Ninja for a new folder (one already configured keeps its generator),
# and ccache as the compiler launcher when it is installed, with its cache in one folder outside
# every clone, so a clean clone or a second build folder compiles only what changed.
# Further arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: configure.sh BUILD_DIR [cmake options...]}
shift
options=()
[[ -f "$build_dir/CMakeCache.txt" ]] || ! command -v ninja >/dev/null || options+=(-G Ninja)
if command -v ccache >/dev/null; then
  cache_dir=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillbox-ccache}
  # Paths inside the clone count as relative, so clones in other folders share the cache.
  launcher="env;CCACHE_DIR=$cache_dir;CCACHE_BASEDIR=$PWD;ccache"
  options+=("-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
fi
cmake -S . -B "$build_dir" "${options[@]}" "$@" >/dev/null
