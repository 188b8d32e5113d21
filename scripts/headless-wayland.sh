#!/usr/bin/env bash
# Runs a command in a Wayland desktop session of its own: GNOME's compositor (mutter) nested in an
# X server, inside the session scripts/headless.sh makes (runtime folder, D-Bus session bus, X
# server): headless-wayland.sh COMMAND [ARGS...]. The command sees WAYLAND_DISPLAY and still
# DISPLAY, the X server through which xdotool gives the compositor input; a program started from
# it takes Wayland when DISPLAY is left out of its environment. The compositor's headless mode has
# no keyboard, and without one no Wayland client gets a clipboard, so it draws into an X window.
# The status is the command's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ "${1:-}" != --in-session ]]; then
  exec "$here/headless.sh" '-screen 0 1280x1024x24 -maxclients 512' "$here/headless-wayland.sh" --in-session "$@"
fi
shift
status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT
# The compositor ends when the command it started does, with a status of its own.
MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1000 mutter --wayland --nested --no-x11 --wayland-display=quillbox-wayland \
  -- sh -c '"$@"; echo $? >"$0"' "$status_file" "$@" 2> >(grep -v -e '^libmutter-Message' -e 'Window manager warning' >&2)
status=$(cat "$status_file")
exit "${status:-1}"
