#!/usr/bin/env bash
# Installs what is missing, builds the application and launches it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
exec build/release/quillbox "$@"
