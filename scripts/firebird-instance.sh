#!/usr/bin/env bash
# A private Firebird 3 server on loopback: its own root folder (a copy of the
# engine, firebird.conf, databases.conf, security database, lock folder), its
# own port, running as root like the packaged one and stopped by its process id.
#   scripts/firebird-instance.sh start <root> <port> <SYSDBA password>
#   scripts/firebird-instance.sh stop <root>
#   scripts/firebird-instance.sh running <root> <port>      (exit status only)
# "start" does nothing when the server of that root already runs; "stop" ends
# only the server started on that root, never another Firebird.
# The server and its tools read their configuration with the locale's case
# rules, which a Turkish locale breaks ("i" is not the lower case of "I"): the
# server exits at once. They run in C.UTF-8, whatever locale they are given.
set -euo pipefail
export LC_ALL=C.UTF-8
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

# A pid file may outlive its process, and the number may since belong to
# something else: only a live firebird process started on this root is ours.
ours() { # pid root
  [[ $1 =~ ^[0-9]+$ ]] && alive "$1" &&
    tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q firebird &&
    tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qxF "FIREBIRD=$2"
}

# A process that has ended but whose parent has not collected it yet (a zombie)
# counts as ended.
alive() { # pid
  kill -0 "$1" 2>/dev/null && [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) != Z ]]
}

pid_of() { # root
  [[ -s $1/firebird.pid ]] && head -n1 "$1/firebird.pid" || true
}

listening() { # port
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

running() { # root port
  ours "$(pid_of "$1")" "$1" && listening "$2"
}

start() { # root port password
  local root=$1 port=$2 pass=$3 pid i
  running "$root" "$port" && return 0
  mkdir -p "$root/lock" "$root/data"
  # A real copy of the engine's folder (14 MB): through symlinks the character
  # set module loads but reports WIN1254 and the other code pages as missing.
  cp -aL "$FBLIB/." "$root/"
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\nUdfAccess = None\n' \
    "$port" "$root" >"$root/firebird.conf"
  printf 'security.db = %s/security3.fdb\n{\n  RemoteAccess = false\n}\n' "$root" >"$root/databases.conf"
  export FIREBIRD=$root FIREBIRD_LOCK=$root/lock
  if [[ ! -e $root/security3.fdb ]]; then
    echo "CREATE DATABASE '$root/security3.fdb';" | isql-fb -q # embedded, before the server runs
    isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$root/security3.fdb"
    echo "CREATE USER SYSDBA PASSWORD '$pass'; COMMIT;" | isql-fb -q -user SYSDBA "$root/security3.fdb"
  fi
  setsid /usr/sbin/firebird </dev/null >"$root/server.out" 2>&1 &
  pid=$!
  echo "$pid" >"$root/firebird.pid"
  for ((i = 0; i < 300; i++)); do
    listening "$port" && break
    alive "$pid" || break
    sleep 0.05
  done
  if ! running "$root" "$port"; then
    echo "the Firebird server on port $port did not start: $(cat "$root/server.out" 2>/dev/null)" >&2
    stop "$root"
    return 1
  fi
}

stop() { # root
  local root=$1 pid i
  pid=$(pid_of "$root")
  if ours "$pid" "$root"; then
    kill -TERM "$pid"
    # It closes its databases and ends within a few seconds.
    for ((i = 0; i < 600; i++)); do
      alive "$pid" || break
      sleep 0.05
    done
    if alive "$pid"; then
      # Killed first: the message may go to a terminal that is gone.
      kill -KILL "$pid" 2>/dev/null || true
      echo "the Firebird server of $root did not end within 30 s; killed" >&2
    fi
  fi
  rm -f "$root/firebird.pid"
}

case ${1:-} in
  start) start "$2" "$3" "$4" ;;
  stop) stop "$2" ;;
  running) running "$2" "$3" ;;
  *) echo "usage: $0 start <root> <port> <password> | stop <root> | running <root> <port>" >&2; exit 2 ;;
esac
