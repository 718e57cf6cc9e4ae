#!/usr/bin/env bash
# temper-server.exe end to end under wine: it answers a poll and a version request from
# a Linux peer on loopback, and Ctrl+C (wine turns SIGINT into it) stops it cleanly with
# exit code 0; a --file path with Cyrillic letters reaches it intact and is read; --mqtt
# and --metrics, which this build has not, are refused with the reason. Runs inside the
# private network namespace of scripts/test-windows.sh, whose wineserver owns the
# sockets; it refuses to run where other interfaces are seen.
#
# Usage: server-under-wine.sh WINE SERVER_EXE SCRATCH_DIR
set -euo pipefail
wine=$1 server=$2 scratch=$3

fail() {
  echo "server-under-wine: $*" >&2
  [ -f "$scratch/stdout" ] && sed 's/^/  stdout: /' "$scratch/stdout" >&2
  [ -f "$scratch/stderr" ] && sed 's/^/  stderr: /' "$scratch/stderr" >&2
  exit 1
}

others="$(ip -o link show | awk -F': ' '$2 != "lo" {print $2}')"
[ -z "$others" ] || fail "network interfaces other than lo are visible ($others); not run"

rm -rf "$scratch"
mkdir -p "$scratch"
pid=""
trap '[ -z "$pid" ] || kill -KILL $pid 2>/dev/null || true' EXIT

# Starts temper-server.exe with the arguments given (on a free port) and waits until it
# says where it listens: sets pid and port. Wine hands the arguments on from a UTF-8
# locale, so Cyrillic letters reach the program's UTF-16 command line.
start_server() {
  : >"$scratch/stdout"
  : >"$scratch/stderr"
  LC_ALL=C.UTF-8 "$wine" "$server" --port 0 "$@" \
    >"$scratch/stdout" 2>"$scratch/stderr" </dev/null &
  pid=$!
  port=""
  for _ in $(seq 200); do
    port="$(sed -n 's/^temper-server: listening on 127\.0\.0\.1:\([0-9][0-9]*\) .*/\1/p' "$scratch/stdout")"
    [ -n "$port" ] && return
    kill -0 $pid 2>/dev/null || fail "temper-server.exe ended before it listened"
    sleep 0.1
  done
  fail "temper-server.exe did not say where it listens"
}

start_server --fixed -3.46 --latest-version 1.09 --verbose

# One datagram out, one back (dd reads it whole; bash's read would take it byte by
# byte). The socket is connected: only a reply from 127.0.0.1:port gets in.
ask() {
  local reply
  exec 3<>"/dev/udp/127.0.0.1/$port"
  printf '%s' "$1" >&3
  reply="$(timeout 10 dd bs=512 count=1 status=none <&3 || true)"
  exec 3>&-
  printf '%s' "$reply"
}

# A poll of the client Norvela 1.08 (common/core/Exchange.h builds it).
reply="$(ask 'txVorn_A_1.08k')"
[[ "$reply" =~ ^[0-9]{2}\.[0-9]{2}\.[0-9]{4}\ [0-9]{2}:[0-9]{2}\ -3\.5$ ]] ||
  fail "poll answered \"$reply\""
reply="$(ask v)"
[ "$reply" = "1.09" ] || fail "version request answered \"$reply\""
grep -q 'version "v" -> "1.09"' "$scratch/stderr" || fail "the request is not in the log"

# Stops the server with Ctrl+C (wine turns SIGINT into it): exit code 0, a closing line.
stop_server() {
  kill -INT $pid
  local status=0
  for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -0 $pid 2>/dev/null && fail "Ctrl+C did not stop temper-server.exe"
  wait $pid || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit code $status after Ctrl+C"
  grep -q '^temper-server: stopped' "$scratch/stdout" || fail "no closing line"
}
stop_server
echo "server-under-wine: answered on 127.0.0.1:$port and stopped on Ctrl+C with exit code 0"

# A sensor file in a folder with a Cyrillic name, outside any ANSI code page of a
# Western system: the name reaches the program intact and the file is read.
mkdir -p "$scratch/Датчик уличный"
printf '21,5\n' >"$scratch/Датчик уличный/t.txt"
start_server --file "Z:$scratch/Датчик уличный/t.txt"
grep -q 'Датчик уличный' "$scratch/stdout" || fail "the listening line does not name the file as given"
reply="$(ask 'txVorn_A_1.08k')"
[[ "$reply" =~ \ 21\.5$ ]] || fail "poll with a Cyrillic --file path answered \"$reply\""
stop_server
echo "server-under-wine: read the sensor file under a Cyrillic path"

# The MQTT source and the metrics are in the Linux build only: this build refuses each
# at start, with the reason (a source that cannot start: 2; metrics not served: 3).
refused() {
  local expected=$1 status=0
  shift
  LC_ALL=C.UTF-8 timeout 60 "$wine" "$server" --port 0 "$@" \
    >"$scratch/stdout" 2>"$scratch/stderr" </dev/null || status=$?
  [ "$status" -eq "$expected" ] || fail "$*: exit code $status, not $expected"
  grep -q 'Linux builds' "$scratch/stderr" ||
    fail "$*: the reason is not given"
}
refused 2 --mqtt 127.0.0.1 --topic t
refused 3 --metrics 127.0.0.1:0
echo "server-under-wine: --mqtt and --metrics refused with the reason"
