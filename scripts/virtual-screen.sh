#!/usr/bin/env bash
# Runs a command on a private virtual screen (Xvfb) and stops the screen
# afterwards: scripts/virtual-screen.sh <program> [arguments...]
# The screen runs in a session of its own, so Ctrl+C on the terminal reaches
# the program alone: it keeps what a close keeps and ends, and only then does
# the screen go. The command's exit status is the script's.
set -euo pipefail
state=$(mktemp -d)
setsid Xvfb -displayfd 3 -screen 0 "${KORVANE_SCREEN:-1280x1024x24}" -nolisten tcp \
  3>"$state/display" </dev/null >/dev/null 2>"$state/xvfb.log" &
xvfb=$!
stop_screen() {
  kill -TERM "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
trap stop_screen EXIT
for ((i = 0; i < 200; i++)); do
  [[ -s $state/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [[ ! -s $state/display ]]; then
  echo "the virtual screen did not start: $(<"$state/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=:$(<"$state/display")
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  export XDG_RUNTIME_DIR=$state/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
status=0
"$@" || status=$?
exit "$status"
