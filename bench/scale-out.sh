#!/usr/bin/env bash
# Scale-out shown on loopback: one mosquitto broker, three temper-servers on 127.0.0.1,
# 127.0.0.2 and 127.0.0.3 (port 25002) taking the same MQTT topic, and a thousand
# simulated clients (norvela_scaleout_clients) each with the three addresses in its list
# and the client's 2 s failover. Midway the second server is killed; the clients print
# the answered fraction of their polls and the worst failover time.
#
# Usage: bash bench/scale-out.sh [BUILD_DIR]   (default build/release, else build/dev)
# Runs itself in a private network namespace with only loopback up: nothing leaves it.
set -euo pipefail
if [ "${NORVELA_SCALEOUT_NS:-}" != 1 ]; then
  exec unshare -n env NORVELA_SCALEOUT_NS=1 bash "$0" "$@"
fi
ip link set lo up

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-}"
if [ -z "$build" ]; then
  build="$root/build/release"
  [ -x "$build/bin/norvela_scaleout_clients" ] || build="$root/build/dev"
fi
bin="$build/bin"
seconds=12
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

broker_port=18830
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$broker_port" >"$scratch/mosquitto.conf"
mosquitto -c "$scratch/mosquitto.conf" >"$scratch/mosquitto.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  mosquitto_pub -h 127.0.0.1 -p "$broker_port" -t site/outdoor -r -m '{"temperature": -3.4}' \
    2>/dev/null && break
  sleep 0.1
done

servers=()
for n in 1 2 3; do
  "$bin/temper-server" --address "127.0.0.$n" --port 25002 --mqtt "127.0.0.1:$broker_port" \
    --topic site/outdoor --json-field temperature >"$scratch/server$n.log" 2>&1 &
  servers+=($!)
  pids+=($!)
done
sleep 1  # each server has the retained message

echo "scale-out: broker 127.0.0.1:$broker_port, servers 127.0.0.1-3:25002, 1000 clients for ${seconds} s"
( sleep $((seconds / 2)); kill "${servers[1]}"; echo "scale-out: killed the server on 127.0.0.2 at $((seconds / 2)) s" ) &
pids+=($!)
"$bin/norvela_scaleout_clients" "$seconds" 127.0.0.1 127.0.0.2 127.0.0.3
