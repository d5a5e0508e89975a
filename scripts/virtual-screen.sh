#!/usr/bin/env bash
# Runs a command on a private virtual screen (Xvfb) with a small window manager
# (blackbox) and stops both afterwards: scripts/virtual-screen.sh <program> [arguments...]
# The screen and the window manager run in sessions of their own, so Ctrl+C on
# the terminal reaches the program alone: it keeps what a close keeps and ends,
# and only then do the window manager and the screen go. The command's exit
# status is the script's.
set -euo pipefail
source "$(dirname "$0")/signals.sh"
size=${KORVANE_SCREEN:-1280x1024x24}
state=$(mktemp -d)
wm=
setsid Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp \
  3>"$state/display" </dev/null >/dev/null 2>"$state/xvfb.log" &
xvfb=$!
stop_screen() {
  if [[ -n $wm ]]; then
    kill -TERM "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  kill -TERM "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
trap stop_screen EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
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
# Without a window manager no window has a title bar or a close button, and a
# dialog whose own buttons are disabled could not be closed at all.
manager="no window manager (install the Debian package blackbox for title bars)"
if command -v blackbox >/dev/null; then
  printf '%s\n' 'session.screen0.toolbar.autoHide: True' 'session.screen0.slit.autoHide: True' \
    'session.screen0.workspaces: 1' 'session.styleFile: /usr/share/blackbox/styles/Gray' \
    "session.menuFile: $state/menu" >"$state/blackboxrc"
  printf '[begin] (Korvane)\n[end]\n' >"$state/menu"
  # Started as soon as the screen has said its number, it may find it not yet
  # answering and end at once: it is started again then.
  for ((i = 0; i < 50; i++)); do
    setsid blackbox -display "$DISPLAY" -rc "$state/blackboxrc" </dev/null >>"$state/wm.log" 2>&1 &
    wm=$!
    sleep 0.1
    kill -0 "$wm" 2>/dev/null && break
    wait "$wm" 2>/dev/null || true
    wm=
  done
  [[ -n $wm ]] && manager="window manager blackbox" ||
    echo "the window manager did not start: $(<"$state/wm.log")" >&2
fi
echo "The program is running on the virtual screen $DISPLAY (Xvfb ${size%x*}, $manager)."
echo "To stop it, press Ctrl+C here or run: kill $$"
status=0
run_forwarding "$@" || status=$?
exit "$status"
