#!/usr/bin/env bash
# Builds the unit tests (and only what they link) under AddressSanitizer and
# UndefinedBehaviorSanitizer in the given build folder and runs them in one process. Any report
# ends the run with a non-zero status. Further arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: test-sanitized.sh BUILD_DIR [cmake options...]}
shift
# Unoptimised with line tables only: the quickest build whose reports still name file and line.
scripts/configure.sh "$build_dir" -DQUILLBOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 "$@"
cmake --build "$build_dir" --target quillbox_tests --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  "$build_dir/quillbox_tests" --gtest_brief=1
