#!/usr/bin/env bash
# .ci/db.sh install | start | stop
#   install: Debian packages (toolchain, Qt 6 + SQL drivers, ODBC, DB servers, Xvfb, GoogleTest)
#   start:   private loopback-only PostgreSQL 15, MariaDB 10.11, Firebird 3.0 and one Xvfb;
#            writes $CI_DB_DIR/env.sh with the connection settings (source it)
#   stop:    stops what start started, by process id
# Needs root; no systemd. State lives outside the checkout (the DB users must be able to reach it).
set -euo pipefail

STATE=${CI_DB_DIR:-/tmp/ci-db}
PG_PORT=${PG_PORT:-55432}
MY_PORT=${MY_PORT:-33306}
FB_PORT=${FB_PORT:-3051}          # not 3050: never clashes with the packaged Firebird
DB_USER=ci DB_PASS=cipw DB_NAME=citest FB_PASS=masterkey
PGBIN=/usr/lib/postgresql/15/bin
ROOT=$(cd "$(dirname "$0")/.." && pwd)

PACKAGES=(
  cmake g++ make pkg-config fonts-dejavu-core locales
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql libqt6sql6-mysql libqt6sql6-ibase
  unixodbc-dev tdsodbc freetds-bin libsqliteodbc odbc-postgresql sqlite3 libsqlite3-dev
  postgresql mariadb-server firebird3.0-server firebird3.0-utils
  xvfb xauth libgtest-dev libgmock-dev libsodium-dev qt6-translations-l10n
  libxlsxwriter-dev libzip-dev zlib1g-dev libqscintilla2-qt6-dev adwaita-icon-theme
  poppler-utils zbar-tools unzip
  # the run command's check: its window manager, and xwininfo to see the frames
  blackbox x11-utils
)

wait_tcp() {  # port seconds
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "port $1 did not open" >&2; return 1
}

# A pid file may outlive its process (a machine restored from a snapshot, a
# killed run), and the number may since belong to something else: only a live
# process whose command line names the expected program is ours to stop.
ours() {  # pid pattern
  [[ $1 =~ ^[0-9]+$ ]] && kill -0 "$1" 2>/dev/null &&
    tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q -- "$2"
}

stop_pids() {  # pidfile:pattern...: TERM all, wait up to 30 s each, then KILL
  local a f p i pids=()
  for a; do
    f=${a%%:*}
    if [[ -s $f ]]; then
      p=$(head -n1 "$f")
      if ours "$p" "${a#*:}"; then kill -TERM "$p" 2>/dev/null && pids+=("$p"); fi
    fi
    rm -f "$f"
  done
  for p in "${pids[@]}"; do
    for ((i = 0; i < 600; i++)); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$p" 2>/dev/null || true
  done
}

do_install() {
  export DEBIAN_FRONTEND=noninteractive
  # Firebird asks for the SYSDBA password of the packaged instance; answer it up front.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $FB_PASS" |
    debconf-set-selections
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
  # The suite also runs under a Turkish locale, where "," is the decimal separator.
  bash "$ROOT/scripts/turkish-locale.sh"
}

start_pg() {
  install -d -m 755 -o postgres -g postgres "$STATE/pg"
  printf '%s\n' "$DB_PASS" >"$STATE/pg/pw"; chown postgres "$STATE/pg/pw"
  runuser -u postgres -- "$PGBIN/initdb" -D "$STATE/pg/data" -U "$DB_USER" --pwfile="$STATE/pg/pw" \
    -A scram-sha-256 --auth-local=trust -E UTF8 --locale=C.UTF-8 --no-sync >"$STATE/pg/initdb.log"
  runuser -u postgres -- "$PGBIN/pg_ctl" -D "$STATE/pg/data" -l "$STATE/pg/server.log" -w -t 30 -s \
    -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -k $STATE/pg -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
    start
  PGPASSWORD=$DB_PASS psql -qX -h 127.0.0.1 -p "$PG_PORT" -U "$DB_USER" -d postgres -c "CREATE DATABASE $DB_NAME"
}

start_my() {
  install -d -m 755 -o mysql -g mysql "$STATE/my"
  mariadb-install-db --no-defaults --user=mysql --datadir="$STATE/my/data" \
    --auth-root-authentication-method=socket --skip-test-db >"$STATE/my/install.log" 2>&1
  setsid /usr/sbin/mariadbd --no-defaults --user=mysql --datadir="$STATE/my/data" \
    --socket="$STATE/my/mysqld.sock" --pid-file="$STATE/my/mysqld.pid" --log-error="$STATE/my/error.log" \
    --bind-address=127.0.0.1 --port="$MY_PORT" --skip-name-resolve \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-flush-log-at-trx-commit=2 </dev/null >/dev/null 2>&1 &
  wait_tcp "$MY_PORT" 30
  mariadb --no-defaults --socket="$STATE/my/mysqld.sock" -uroot <<SQL
CREATE DATABASE $DB_NAME;
CREATE USER '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$DB_PASS';
CREATE USER '$DB_USER'@'localhost' IDENTIFIED BY '$DB_PASS';
GRANT ALL ON \`$DB_NAME\`.* TO '$DB_USER'@'127.0.0.1';
GRANT ALL ON \`$DB_NAME\`.* TO '$DB_USER'@'localhost';
SQL
}

start_fb() {  # private Firebird root: own firebird.conf, security db, lock dir and port; runs as root
  local R=$STATE/fb
  # It starts in C.UTF-8 whatever the locale: under a Turkish one it would exit at once.
  bash "$ROOT/scripts/firebird-instance.sh" start "$R" "$FB_PORT" "$FB_PASS"
  echo "CREATE DATABASE '127.0.0.1/$FB_PORT:$R/data/$DB_NAME.fdb' DEFAULT CHARACTER SET UTF8;" |
    LC_ALL=C.UTF-8 isql-fb -q -user SYSDBA -password "$FB_PASS"
}

start_xvfb() {
  local i
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$STATE/xvfb.display" 2>"$STATE/xvfb.log" &
  echo $! >"$STATE/xvfb.pid"
  for ((i = 0; i < 200; i++)); do [[ -s $STATE/xvfb.display ]] && return 0; sleep 0.05; done
  echo "Xvfb did not start" >&2; return 1
}

do_stop() {
  local pgpid=$STATE/pg/data/postmaster.pid
  if [[ -s $pgpid ]] && ours "$(head -n1 "$pgpid")" postgres; then
    runuser -u postgres -- "$PGBIN/pg_ctl" -D "$STATE/pg/data" -m fast -w -s stop ||
      stop_pids "$pgpid:postgres"
  fi
  bash "$ROOT/scripts/firebird-instance.sh" stop "$STATE/fb"
  stop_pids "$STATE/my/mysqld.pid:mariadbd" "$STATE/xvfb.pid:Xvfb"
}

do_start() {
  do_stop
  rm -rf "$STATE"; install -d -m 755 "$STATE"
  start_pg; start_my; start_fb; start_xvfb
  install -d -m 700 "$STATE/xdg"
  cat >"$STATE/env.sh" <<EOF
export PG_HOST=127.0.0.1 PG_PORT=$PG_PORT PG_USER=$DB_USER PG_PASS=$DB_PASS PG_DB=$DB_NAME
export MY_HOST=127.0.0.1 MY_PORT=$MY_PORT MY_SOCK=$STATE/my/mysqld.sock MY_USER=$DB_USER MY_PASS=$DB_PASS MY_DB=$DB_NAME
export FB_HOST=127.0.0.1 FB_PORT=$FB_PORT FB_DB=$STATE/fb/data/$DB_NAME.fdb FB_USER=SYSDBA FB_PASS=$FB_PASS
export DISPLAY=:$(<"$STATE/xvfb.display") XDG_RUNTIME_DIR=$STATE/xdg
EOF
}

case ${1:-} in
  install) do_install ;;
  start) do_start ;;
  stop) do_stop ;;
  *) echo "usage: $0 install|start|stop" >&2; exit 2 ;;
esac
