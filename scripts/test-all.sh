#!/usr/bin/env bash
# Installs what is missing, builds the shipped configuration and the test configuration, then runs
# the unit tests (also under the sanitizers), the fuzz targets briefly, the package tests and the
# end-to-end tests (headless, under their own Xvfb). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
strict=()
[[ "${CI:-}" == true ]] && strict=(-DQUILLBOX_STRICT=ON)
# The shipped build must compile without the test-only automation code. The unit tests run in the
# test build and under the sanitizers, so the shipped build leaves them out.
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_UNIT_TESTS=OFF "${strict[@]}"
scripts/build.sh build/test -DQUILLBOX_WEBDRIVER=ON "${strict[@]}"
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"
node --test tests/page/*.test.mjs  # the page's own logic (search, foreign CSV, password strength), without a window
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# fixed-seed run of every fuzz target (clang, the same sanitizers), each in a build folder of its own.
scripts/test-sanitized.sh build/asan "${strict[@]}"
QUILLBOX_FUZZ_CMAKE_OPTIONS="${strict[*]}" scripts/fuzz.sh build/fuzz
# The Debian package of the shipped build: its files, dependencies, validators and a start of the
# installed program from its desktop entry, on a session bus as a desktop has.
dbus-run-session -- scripts/test-package.sh build/release
# One application at a time: the tests share the X display and real input.
concurrency=()
# A test still running after five minutes fails instead of holding the whole run.
node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)' && concurrency=(--test-concurrency=1 --test-timeout=300000)
QUILLBOX_BINARY="$PWD/build/test/quillbox" dbus-run-session -- scripts/headless.sh '-screen 0 1280x1024x24 -maxclients 512' \
  node --test "${concurrency[@]}" tests/e2e/*.test.mjs
