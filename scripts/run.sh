#!/usr/bin/env bash
# Installs what the program needs, builds it, lays out a program folder of its
# own, sets up a private Firebird server (loopback only) holding a demo 4M1A
# ERP database made from the test fixture, and starts the program with "-U":
# it connects to the demo ERP, creates its own tables there and opens its main
# window. Run as root on Debian 12. Without a display the program runs on a
# private virtual screen (Xvfb). A rerun installs nothing that is there
# already, builds only what changed and reuses the server, the database and
# the settings file it finds.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
DEMO_FB_PORT=${KORVANE_DEMO_FB_PORT:-3052}  # neither the packaged server's 3050 nor the tests' 3051
DEMO_FB_PASS=${KORVANE_DEMO_FB_PASS:-masterkey}
PACKAGES=(cmake g++ make pkg-config fonts-dejavu-core
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  libqt6sql6-mysql libqt6sql6-ibase tdsodbc libsodium-dev qt6-translations-l10n xvfb xauth
  libxlsxwriter-dev libzip-dev libqscintilla2-qt6-dev adwaita-icon-theme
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
# Configured once; a rerun builds what changed since.
if [[ ! -f build-run/CMakeCache.txt ]]; then
  cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build-run -j"$(nproc)" --target korvane korvane-password
HOME_DIR=${KORVANE_HOME:-/opt/korvane}
mkdir -p "$HOME_DIR"
install -m 755 build-run/app/korvane build-run/app/korvane-password "$HOME_DIR/"
# The icons and skins, read in place of the resource library "Korvane.DLL".
install -m 644 build-run/app/Korvane.rcc "$HOME_DIR/Korvane.rcc"

# --- the demo ERP: a private Firebird 3 server on loopback with its own root,
# security database and lock folder, running as root like the packaged one.
# Its tools read their configuration with the locale's case rules, which a
# Turkish locale breaks ("i" is not the lower case of "I"): they run in C.UTF-8.
FB_ROOT=$HOME_DIR/demo-firebird
FB_DB=$FB_ROOT/data/demo4m1a.fdb
fb_running() {
  [[ -s $FB_ROOT/firebird.pid ]] && kill -0 "$(<"$FB_ROOT/firebird.pid")" 2>/dev/null &&
    (exec 3<>"/dev/tcp/127.0.0.1/$DEMO_FB_PORT") 2>/dev/null
}
if ! fb_running; then
  mkdir -p "$FB_ROOT/lock" "$FB_ROOT/data"
  # A real copy of the engine's folder: through symlinks the character-set
  # module loads but reports the code pages as missing.
  cp -aL /usr/lib/x86_64-linux-gnu/firebird/3.0/. "$FB_ROOT/"
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\nUdfAccess = None\n' \
    "$DEMO_FB_PORT" "$FB_ROOT" >"$FB_ROOT/firebird.conf"
  printf 'security.db = %s/security3.fdb\n{\n  RemoteAccess = false\n}\n' "$FB_ROOT" >"$FB_ROOT/databases.conf"
  (
    export FIREBIRD=$FB_ROOT FIREBIRD_LOCK=$FB_ROOT/lock LC_ALL=C.UTF-8
    if [[ ! -e $FB_ROOT/security3.fdb ]]; then
      echo "CREATE DATABASE '$FB_ROOT/security3.fdb';" | isql-fb -q # embedded, before the server runs
      isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$FB_ROOT/security3.fdb"
      echo "CREATE USER SYSDBA PASSWORD '$DEMO_FB_PASS'; COMMIT;" | isql-fb -q -user SYSDBA "$FB_ROOT/security3.fdb"
    fi
    setsid /usr/sbin/firebird </dev/null >"$FB_ROOT/server.out" 2>&1 &
    echo $! >"$FB_ROOT/firebird.pid"
  )
  for ((i = 0; i < 300; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$DEMO_FB_PORT") 2>/dev/null && break
    sleep 0.1
  done
  fb_running || { echo "the demo Firebird server did not start (see $FB_ROOT/server.out)" >&2; exit 1; }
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
if [[ -z ${DISPLAY:-} ]]; then
  exec bash scripts/virtual-screen.sh "$HOME_DIR/korvane" -U "$@"
fi
exec "$HOME_DIR/korvane" -U "$@"
