#!/usr/bin/env bash
# Installs what the program needs, builds it, lays out a program folder of its
# own, starts a private Firebird server (loopback only) holding a demo 4M1A
# ERP database made from the test fixture, and starts the program with "-U":
# it connects to the demo ERP, creates its own tables there and opens its main
# window. Run as root on Debian 12. Without a display the program runs on a
# private virtual screen (Xvfb) with a small window manager. A rerun installs
# nothing that is there already, builds only what changed and reuses the
# database and the settings file it finds.
# The run command owns the demo server: it starts it before the program and
# stops it when the program has ended, also after Ctrl+C or SIGTERM. One run
# at a time serves a program folder: a second run on the same folder says
# that one is running and ends, leaving the first one's program and server
# alone.
# KORVANE_PROGRAM_DIR may name a folder holding a program already built
# (korvane, korvane-password, Korvane.rcc): nothing is built then.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/signals.sh
HOME_DIR=${KORVANE_HOME:-/opt/korvane}
# Taken before anything is installed, built or started, and held until this
# run ends (a lock on an open file goes with the last process holding it):
# two programs on one folder would each save the settings over the other's,
# and the run that ended first would stop the server the other still uses.
# The program and its screen inherit it, so that a run killed outright still
# counts while its program is open; the demo server, which may outlive a run,
# is given no copy.
mkdir -p "$HOME_DIR"
RUN_LOCK=$HOME_DIR/run.lock
exec 9<>"$RUN_LOCK"
if ! flock -n 9; then
  other=$(head -n1 "$RUN_LOCK" 2>/dev/null || true)
  echo "The program already runs for the folder $HOME_DIR (the run command${other:+ with process id $other})." >&2
  echo "Use its window, or end it first (close its window, Ctrl+C in its terminal${other:+ or kill $other})." >&2
  exit 1
fi
echo "$$" >"$RUN_LOCK"
export DEBIAN_FRONTEND=noninteractive
DEMO_FB_PORT=${KORVANE_DEMO_FB_PORT:-3052}  # neither the packaged server's 3050 nor the tests' 3051
DEMO_FB_PASS=${KORVANE_DEMO_FB_PASS:-masterkey}
PACKAGES=(cmake g++ make pkg-config fonts-dejavu-core
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  libqt6sql6-mysql libqt6sql6-ibase tdsodbc libsodium-dev qt6-translations-l10n xvfb xauth
  libxlsxwriter-dev libzip-dev libqscintilla2-qt6-dev adwaita-icon-theme locales blackbox
  firebird3.0-server firebird3.0-utils)
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$2 == "installed" { print $1 }')
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
  # The packaged Firebird asks for its SYSDBA password while installing; the
  # private server below has its own security database.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $DEMO_FB_PASS" |
    debconf-set-selections
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
bash scripts/turkish-locale.sh
if [[ -n ${KORVANE_PROGRAM_DIR:-} ]]; then
  BUILT=$KORVANE_PROGRAM_DIR
else
  # Configured once; a rerun builds what changed since.
  if [[ ! -f build-run/CMakeCache.txt ]]; then
    cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build build-run -j"$(nproc)" --target korvane korvane-password
  BUILT=build-run/app
fi
install -m 755 "$BUILT/korvane" "$BUILT/korvane-password" "$HOME_DIR/"
# The icons and skins, read in place of the resource library "Korvane.DLL".
install -m 644 "$BUILT/Korvane.rcc" "$HOME_DIR/Korvane.rcc"

# --- the demo ERP: a private Firebird 3 server on loopback with its own root,
# security database and lock folder (scripts/firebird-instance.sh). This run
# stops it when it ends, however it ends; the next run starts it again.
FB_ROOT=$HOME_DIR/demo-firebird
FB_DB=$FB_ROOT/data/demo4m1a.fdb
stop_server() {
  if [[ -s $FB_ROOT/firebird.pid ]]; then
    bash scripts/firebird-instance.sh stop "$FB_ROOT"
    echo "The demo Firebird server has stopped."
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
if ! bash scripts/firebird-instance.sh running "$FB_ROOT" "$DEMO_FB_PORT"; then
  echo "Starting the demo Firebird server (127.0.0.1:$DEMO_FB_PORT, folder $FB_ROOT)."
  bash scripts/firebird-instance.sh start "$FB_ROOT" "$DEMO_FB_PORT" "$DEMO_FB_PASS" 9>&-
fi
if [[ ! -e $FB_DB ]]; then
  # The demo ERP: the tables, generators, procedures and sample cards of the
  # connector's test fixture.
  printf "SET NAMES UTF8;\nCREATE DATABASE '127.0.0.1/%s:%s' USER 'SYSDBA' PASSWORD '%s' DEFAULT CHARACTER SET UTF8;\nINPUT '%s';\n" \
    "$DEMO_FB_PORT" "$FB_DB" "$DEMO_FB_PASS" "$PWD/tests/fixtures/4m1a/4m1a.sql" | LC_ALL=C.UTF-8 isql-fb -q -b
fi

SETTINGS=$HOME_DIR/Korvane.Dat
if [[ ! -e $SETTINGS ]]; then
  # GENEL/ERPTIPI names the ERP the program serves.
  printf '[GENEL]\r\nERPTIPI=4M1A\r\n' >"$SETTINGS"
  chmod 600 "$SETTINGS"
fi
if ! grep -qi '^\[DATABASE\]' "$SETTINGS"; then
  # The demo ERP's connection. Its password goes in protected with this
  # user's key, as the program keeps it: never in clear text, not even until
  # the program's first run.
  printf '\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT=%s\r\nDATABASE=%s\r\nUSER=SYSDBA\r\n' \
    "$DEMO_FB_PORT" "$FB_DB" >>"$SETTINGS"
  printf '%s\n' "$DEMO_FB_PASS" | "$HOME_DIR/korvane-password" "$SETTINGS" DATABASE PASSWORD
fi
# The program speaks Turkish whatever the terminal's locale; its file dialogs
# show dates in the process locale's format.
program=(env LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8 "$HOME_DIR/korvane" -U "$@")
status=0
if [[ -z ${DISPLAY:-} ]]; then
  run_forwarding bash scripts/virtual-screen.sh "${program[@]}" || status=$?
else
  echo "The program is running on the display $DISPLAY."
  echo "To stop it, close its window, press Ctrl+C here or run: kill $$"
  run_forwarding "${program[@]}" || status=$?
fi
exit "$status"
