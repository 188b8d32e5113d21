#!/usr/bin/env bash
# Builds the Debian package from a shipped build folder (configured without QUILLBOX_WEBDRIVER) and
# tests it: contents, dependencies, validators, and a headless start of the installed program.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: test-package.sh BUILD_DIR}
rm -f "$build_dir"/quillbox_*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir" >/dev/null
package=$(echo "$PWD/$build_dir"/quillbox_*.deb)
[[ -f "$package" ]] || { echo "cpack wrote no package in $build_dir" >&2; exit 1; }
echo "package: $package"
QUILLBOX_PACKAGE="$package" scripts/headless.sh '-screen 0 1280x1024x24' node --test tests/packaging/*.test.mjs
