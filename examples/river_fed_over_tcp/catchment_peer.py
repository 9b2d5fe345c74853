#!/usr/bin/python3
"""The external program of the example: a catchment that feeds the river over TCP.

It listens on 127.0.0.1 only, on a free port (or the one --port gives) that it writes into
--port-file, accepts the one connection of KRv4_KORVMD_omp (the engine runs as the client:
COUPLINGS > PARAMETER server = no), sends its runoff hydrograph as data packets, one XML
element "Data" per value,

    <Data boundary="runoff" byteorder="little_endian" encoding="ascii" location="catchment"
          size="1" time="600" timestep="300" type="discharge">12.5</Data>

(the attribute "boundary" names the BOUNDARY of the KORV_EXTERN region that receives it),
every --interval seconds from 0 to --until, and then reads what the engine sends back (the
river's outflow, from its monitoring point) until the engine closes the connection.

It writes what it sent and what it received, a time and a discharge per line, into --sent and
--received. Every wait is bounded: no connection within --timeout seconds, or a run that keeps
the connection open longer, ends the peer with exit code 1.

Usage: catchment_peer.py --port-file port.txt --sent sent.txt --received received.txt
       [--until 7200] [--interval 300] [--timeout 120] [--port 0]
"""

import argparse
import re
import socket
import sys

HOST = "127.0.0.1"


def runoff(t):
    """The catchment's runoff [m3/s]: 10 m3/s, a flood of 40 m3/s peaking at 1 hour."""
    return 10.0 + 30.0 * max(0.0, 1.0 - abs(t - 3600.0) / 2400.0)


def packet(time, interval, value):
    return ('<Data boundary="runoff" byteorder="little_endian" encoding="ascii" location="catchment" '
            'size="1" time="%g" timestep="%g" type="discharge">%.12g</Data>\n' % (time, interval, value))


def main():
    parser = argparse.ArgumentParser(description="A catchment that feeds the river over TCP.")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--sent", required=True)
    parser.add_argument("--received", required=True)
    parser.add_argument("--until", type=float, default=7200.0)
    parser.add_argument("--interval", type=float, default=300.0)
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--port", type=int, default=0, help="the port to listen on (0: a free one)")
    args = parser.parse_args()

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # (A given port again and again, run after run: the connections of the last may linger.)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((HOST, args.port))
    server.listen(1)
    server.settimeout(args.timeout)
    with open(args.port_file, "w") as f:
        f.write("%d\n" % server.getsockname()[1])
    try:
        connection, peer = server.accept()
    except socket.timeout:
        sys.exit("catchment_peer.py: no connection within %g s" % args.timeout)
    server.close()
    if peer[0] != HOST:
        sys.exit("catchment_peer.py: a connection from %s, not from %s" % (peer[0], HOST))

    times = []
    t = 0.0
    while t <= args.until + 1e-9:
        times.append(t)
        t += args.interval
    with open(args.sent, "w") as sent:
        for time in times:
            connection.sendall(packet(time, args.interval, runoff(time)).encode("ascii"))
            sent.write("%g %.12g\n" % (time, runoff(time)))

    # What the engine sends back, until it closes the connection (bounded).
    connection.settimeout(args.timeout)
    data = b""
    try:
        while True:
            chunk = connection.recv(4096)
            if not chunk:
                break
            data += chunk
    except socket.timeout:
        sys.exit("catchment_peer.py: the engine kept the connection open for more than %g s" % args.timeout)
    connection.close()
    with open(args.received, "w") as received:
        for message in re.findall(r"<Data[^>]*>[^<]*</Data>", data.decode("ascii", "replace")):
            time = re.search(r'time="([^"]*)"', message).group(1)
            value = re.search(r">([^<]*)</Data>", message).group(1)
            received.write("%s %s\n" % (time, value))
    print("catchment_peer.py: sent %d packets, received %d" % (len(times), data.count(b"</Data>")))


if __name__ == "__main__":
    main()
