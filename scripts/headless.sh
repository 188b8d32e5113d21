#!/usr/bin/env bash
# Runs a command in a desktop session of its own: a private runtime folder, a D-Bus session bus and
# an X server (xvfb-run on a free display) with the given screen settings:
# headless.sh SERVER_ARGS COMMAND [ARGS...].
# The runtime folder keeps sessions that run side by side apart: without one, the accessibility bus
# of every session listens on the same socket in the user's cache folder, and a session whose
# socket another took waits two minutes for an accessibility registry that never answers it.
# The server never resets: by default it resets whenever its last client leaves, and a client that
# connects meanwhile (an application started right after the last one ended, or the first one of a
# session beside a busy one) is refused.
# The X authority file lives in that folder too, which this script removes itself: xvfb-run ends
# with status 5, whatever the command's own status, when it cannot remove the temporary folder it
# would otherwise make for that file.
set -euo pipefail
server_args=${1:?usage: headless.sh SERVER_ARGS COMMAND [ARGS...]}
shift
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR=$runtime_dir
dbus-run-session -- xvfb-run -a -f "$runtime_dir/Xauthority" -s "$server_args -noreset" "$@"
