#!/usr/bin/env bash
# Runs a command under an X server of its own (xvfb-run on a free display) with the given screen
# settings: headless.sh SERVER_ARGS COMMAND [ARGS...]. The X authority file lives in a folder this
# script removes itself: xvfb-run ends with status 5, whatever the command's own status, when it
# cannot remove the temporary folder it would otherwise make for that file.
set -euo pipefail
server_args=${1:?usage: headless.sh SERVER_ARGS COMMAND [ARGS...]}
shift
auth_dir=$(mktemp -d)
trap 'rm -rf "$auth_dir"' EXIT
xvfb-run -a -f "$auth_dir/Xauthority" -s "$server_args" "$@"
