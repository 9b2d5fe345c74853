#!/usr/bin/env bash
# Runs the KRC example "river_fed_over_tcp": a river chain fed over TCP by an external
# program, the catchment of catchment_peer.py, which listens on 127.0.0.1.
# The peer is started first; its port goes into the command file, which is then converted,
# set up and run through the front programs. The peer ends when the run closes the connection
# (every wait of it is bounded), and this script fails when the peer failed.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/river_fed_over_tcp)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp"
example_start "$here" "$@"

rm -f port.txt sent.txt received.txt
python3 "$here/catchment_peer.py" --port-file port.txt --sent sent.txt --received received.txt \
  --until 7200 --interval 300 --timeout 120 &
peer=$!
trap 'kill "$peer" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [[ -s port.txt ]] && break
  sleep 0.1
done
[[ -s port.txt ]] || { echo "run.sh: the catchment's program did not start" >&2; exit 1; }
port="$(cat port.txt)"
sed -i "s/^\( *port = \)50000\b/\1$port/" river_fed_over_tcp.krc
echo "== the catchment listens on 127.0.0.1:$port"
krc_example_chain river_fed_over_tcp.krc simulation.json
wait "$peer"
trap - EXIT
