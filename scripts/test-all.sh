#!/usr/bin/env bash
# Installs what is missing, builds the shipped configuration and the test configuration, then runs
# the unit tests (under the sanitizers), the window shell's tests, the fuzz targets briefly, the
# package tests and the end-to-end tests (headless, in two shards on X servers of their own, then
# on Wayland under GNOME's compositor). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# Marks where each stage starts, so that a slow run shows which stage took the time.
stage() { echo "== $1 (from ${SECONDS} s)"; }
stage "installing what is missing"
scripts/install-deps.sh
strict=()
[[ "${CI:-}" == true ]] && strict=(-DQUILLBOX_STRICT=ON)
stage "the shipped build"
# The shipped build: the application alone, without the test-only automation code or any test.
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_UNIT_TESTS=OFF "${strict[@]}"
stage "the test build and the window shell's tests"
# The application with the test-only automation and the window shell's tests. Built like the
# shipped build, so ccache serves every file the automation leaves alone.
scripts/configure.sh build/test -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_WEBDRIVER=ON "${strict[@]}"
cmake --build build/test --parallel "$(nproc)" --target quillbox quillbox_compile_filter quillbox_open_sealed quillbox_fake_logind quillbox_test_launcher quillbox_shell_tests
build/test/quillbox_shell_tests --gtest_brief=1
node --test tests/page/*.test.mjs  # the page's own logic (search, foreign CSV, password strength), without a window
stage "the sanitized tests and the fuzz targets"
# The core, platform and service tests, built once, under AddressSanitizer and
# UndefinedBehaviorSanitizer; then a short fixed-seed run of every fuzz target (clang, the same
# sanitizers), each in a build folder of its own.
scripts/test-sanitized.sh build/asan "${strict[@]}"
QUILLBOX_FUZZ_CMAKE_OPTIONS="${strict[*]}" scripts/fuzz.sh build/fuzz
stage "the Debian package"
# The Debian package of the shipped build: its files, dependencies, validators and a start of the
# installed program from its desktop entry, on a session bus as a desktop has.
scripts/test-package.sh build/release
stage "the end-to-end tests in shards"
# The end-to-end tests in two shards at once, balanced by each file's running time, each on an X
# server and session bus of its own. Within a shard one application runs at a time: its tests share
# the display and real input.
concurrency=()
# A test still running after five minutes fails instead of holding the whole run.
node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)' && concurrency=(--test-concurrency=1 --test-timeout=300000)
shards=2
pids=()
for shard in $(seq "$shards"); do
  shard_files=$(node scripts/e2e-shard.mjs "$shard" "$shards")
  mapfile -t files <<<"$shard_files"
  QUILLBOX_BINARY="$PWD/build/test/quillbox" scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512' \
    node --test "${concurrency[@]}" "${files[@]}" >"build/test/e2e-shard-$shard.log" 2>&1 &
  pids+=($!)
done
failed=0
for shard in $(seq "$shards"); do
  wait "${pids[shard - 1]}" || failed=1
  echo "== end-to-end shard $shard of $shards"
  cat "build/test/e2e-shard-$shard.log"
done
# The suites that end and start the application round after round, with the machine to themselves.
stage "the end-to-end suites run alone"
mapfile -t files < <(node scripts/e2e-shard.mjs alone)
QUILLBOX_BINARY="$PWD/build/test/quillbox" scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512' \
  node --test "${concurrency[@]}" "${files[@]}" || failed=1
# The application on Wayland, under GNOME's compositor: its own session, after the others.
stage "the Wayland tests"
QUILLBOX_BINARY="$PWD/build/test/quillbox" scripts/headless-wayland.sh \
  node --test "${concurrency[@]}" tests/wayland/*.test.mjs || failed=1
stage "done"
exit "$failed"
