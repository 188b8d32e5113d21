#!/usr/bin/env bash
# Installs every build, run and test dependency: Debian packages (only those missing) and the npm
# packages pinned in package-lock.json. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libgtk-4-dev libwebkitgtk-6.0-dev libbrotli-dev nlohmann-json3-dev libpcre2-dev libsodium-dev libzxcvbn-dev libgtest-dev
  libwayland-dev
  nodejs npm
  webkit2gtk-driver xvfb xauth xdotool x11-utils xclip dbus-daemon fonts-noto-cjk
  mutter wl-clipboard zenity gdb
  clang-16 libc++-16-dev libc++abi-16-dev libclang-rt-16-dev llvm
  dpkg-dev file desktop-file-utils appstream libglib2.0-bin x11-apps lintian man-db
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Node and npm may come from outside Debian on a developer's machine; only ask apt for them when absent.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
  done
  missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm ci rewrites node_modules/.package-lock.json, so a newer one means the lock file is installed.
if [[ ! node_modules/.package-lock.json -nt package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
