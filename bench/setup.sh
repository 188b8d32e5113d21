#!/usr/bin/env bash
# What the side-by-side benchmark needs beyond the test command's own set-up: the peer programs it
# compares with (KeePassXC and GNOME Secrets from Debian), the engine's floor program
# (bench/engine-floor.c, into build/bench) and the shipped and test builds. Not a dependency of the
# application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
peers=(keepassxc secrets)
missing=()
for package in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
mkdir -p build/bench
# shellcheck disable=SC2046  # pkg-config's flags are separate words
cc -O2 -Wall -Wextra -o build/bench/engine-floor bench/engine-floor.c $(pkg-config --cflags --libs gtk4 webkitgtk-6.0)
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
scripts/build.sh build/test -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_WEBDRIVER=ON
