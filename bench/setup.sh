#!/usr/bin/env bash
# What the side-by-side benchmark needs beyond the test command's own set-up: the peer programs it
# compares with (KeePassXC from Debian; WebKitGTK's MiniBrowser ships with the engine) and the
# shipped and test builds. Not a dependency of the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' keepassxc 2>/dev/null | grep -q 'install ok installed'; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends keepassxc
fi
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
scripts/build.sh build/test -DQUILLBOX_WEBDRIVER=ON
