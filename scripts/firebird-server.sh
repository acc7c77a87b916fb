#!/usr/bin/env bash
# A Firebird server private to one test run, for the server-mode database
# tests. Everything it uses lives in its own folder (build/firebird-test by
# default, or $SCOLARO_FB_DIR): its configuration, listening on 127.0.0.1 only
# on a free port, its own security database with a password made for the run,
# its lock files and its log. The machine's Firebird, its security database
# and port 3050 are never touched, so the tests can run on a school's own
# server machine.
#
#   firebird-server.sh start   starts it and writes $DIR/env
#   firebird-server.sh stop    stops the server started from $DIR (by its pid)
#
# $DIR/env sets SCOLARO_TEST_SERVER (127.0.0.1/port), SCOLARO_TEST_USER and
# SCOLARO_TEST_PASSWORD for the tests: source it.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${SCOLARO_FB_DIR:-$PWD/build/firebird-test}"
ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
SYSTEM_SECDB=/var/lib/firebird/3.0/system/security3.fdb

server_pid() {
  [ -f "$DIR/pid" ] || return 1
  local pid
  pid=$(cat "$DIR/pid")
  # Only the server this script started: same pid, same program.
  [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] || return 1
  echo "$pid"
}

stop() {
  local pid
  if pid=$(server_pid); then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$DIR/pid"
}

case "${1:-}" in
  start)
    stop
    rm -rf "$DIR"
    mkdir -p "$DIR/lock"
    chmod 700 "$DIR"
    # The engine's own files (plugins, messages, character sets) are read
    # from the installed root; the configuration is ours.
    for f in intl plugins lib UDF firebird.msg include plugins.conf fbtrace.conf; do
      ln -s "$ROOT/$f" "$DIR/$f"
    done
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat > "$DIR/firebird.conf" <<CONF
UdfAccess = None
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $DIR/security3.fdb
CONF
    cat > "$DIR/databases.conf" <<CONF
security.db = $DIR/security3.fdb
{
	RemoteAccess = false
	DefaultDbCachePages = 50
}
CONF
    # A copy of the packaged security database: its users are changed in the
    # copy only.
    cp "$SYSTEM_SECDB" "$DIR/security3.fdb"
    chmod 600 "$DIR/security3.fdb"
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    export FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock"
    echo "ALTER USER SYSDBA PASSWORD '$password'; COMMIT;" \
      | isql-fb -q -user SYSDBA "$DIR/security3.fdb" >/dev/null 2>&1 \
      || echo "CREATE USER SYSDBA PASSWORD '$password'; COMMIT;" | isql-fb -q -user SYSDBA "$DIR/security3.fdb"
    setsid /usr/sbin/firebird </dev/null >"$DIR/log" 2>&1 &
    echo $! > "$DIR/pid"
    for _ in $(seq 1 100); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        umask 077
        cat > "$DIR/env" <<ENV
export SCOLARO_TEST_SERVER=127.0.0.1/$port
export SCOLARO_TEST_USER=SYSDBA
export SCOLARO_TEST_PASSWORD=$password
ENV
        exit 0
      fi
      sleep 0.1
    done
    echo "Le serveur Firebird de test n'a pas démarré" >&2
    cat "$DIR/log" >&2 || true
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
