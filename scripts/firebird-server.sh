#!/usr/bin/env bash
# Starts (start) or stops (stop) a Firebird server on 127.0.0.1 for the
# server-mode database tests. The SYSDBA password is set in the server's
# security database before the server starts.
set -euo pipefail
PASSWORD="${SCOLARO_TEST_PASSWORD:-masterkey}"
SECDB=/var/lib/firebird/3.0/system/security3.fdb
PIDFILE=/tmp/scolaro-firebird.pid
case "${1:-}" in
  start)
    if [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null; then exit 0; fi
    pkill -x firebird 2>/dev/null || true
    sleep 0.5
    echo "ALTER USER SYSDBA PASSWORD '$PASSWORD'; COMMIT;" \
      | isql-fb -q -user SYSDBA "$SECDB" >/dev/null 2>&1 \
      || echo "CREATE USER SYSDBA PASSWORD '$PASSWORD'; COMMIT;" | isql-fb -q -user SYSDBA "$SECDB"
    chown -R firebird:firebird /var/lib/firebird/3.0/system /tmp/firebird 2>/dev/null || true
    # Listen on loopback only.
    export FIREBIRD=/etc/firebird/3.0
    setsid runuser -u firebird -- /usr/sbin/firebird </dev/null >/tmp/scolaro-firebird.log 2>&1 &
    echo $! > "$PIDFILE"
    for _ in $(seq 1 50); do
      if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
        exit 0
      fi
      sleep 0.2
    done
    echo "Le serveur Firebird n'a pas démarré" >&2
    cat /tmp/scolaro-firebird.log >&2 || true
    exit 1
    ;;
  stop)
    pkill -x firebird 2>/dev/null || true
    rm -f "$PIDFILE"
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
