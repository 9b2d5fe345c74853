#!/usr/bin/python3
"""Checks the example of a river fed over TCP by an external program from the files of its run.

- What the program sent (--sent, a time and a discharge per line) reached the engine: the
  received series of the external boundary ("<boundary>_<n>.txt") and of the river's coupled
  boundary ("<river boundary>_<n>.txt", both written with print_series) hold the same rows.
- What the engine sent back (--received: the river's outflow every 5 minutes) is the outflow
  of the river's monitoring point ("MP<outlet>QHistory.dat"): a network output leaves before
  the step that ends at its time, so each value lies between the monitoring point's values at
  its time and one monitor interval before.
- Water balance: the sent inflow equals the outflow at the last cross section and the change
  of the water in the river ("<river>_WaterVolume.dat") within --balance of the inflow.

Usage: check_river_fed_over_tcp.py <work folder> --river river --outlet CS10 --external-boundary runoff
       --river-boundary inflow --sent sent.txt --received received.txt [--balance 0.005]
"""

import argparse
import glob
import os

import chain_outputs as co
from chain_outputs import np


def received_series(folder, interface):
    matches = sorted(glob.glob(os.path.join(folder, interface + "_*.txt")))
    if not matches:
        co.fail("no received series '%s_<n>.txt' in %s" % (interface, folder))
    return co._table(matches[0], "//")


def main():
    parser = argparse.ArgumentParser(description="The river takes what the external program sends.")
    parser.add_argument("folder")
    for name in ("river", "outlet", "external-boundary", "river-boundary", "sent", "received"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--balance", type=float, default=0.005)
    args = parser.parse_args()
    folder = args.folder

    sent = co._table(os.path.join(folder, args.sent), "//")
    for interface in (args.external_boundary, args.river_boundary):
        rows = received_series(folder, interface)
        if rows.shape != sent.shape or not np.allclose(rows, sent, rtol=1e-12, atol=0.0):
            co.fail("the series of '%s' (%d rows) is not what the program sent (%d rows)"
                    % (interface, rows.shape[0], sent.shape[0]))
    print("received: %d discharges, the same at the external boundary '%s' and the river's '%s'"
          % (sent.shape[0], args.external_boundary, args.river_boundary))

    t_out, q_out = co.history(folder, args.outlet, "Q")
    back = co._table(os.path.join(folder, args.received), "//")
    # A network output goes out before the step that ends at its time: it carries the state of
    # a moment within the last monitor interval before it. Between two samples of the file the
    # outflow may swing by as much as it does from sample to sample there, so the range of the
    # two ends is widened by the largest such change around the time.
    interval = float(np.median(np.diff(t_out))) if len(t_out) > 1 else 0.0
    checked = 0
    for t, q in back:
        if t - interval < t_out[0]:
            continue
        ends = np.interp([t - interval, t], t_out, q_out[:, 0])
        near = q_out[(t_out >= t - 2 * interval) & (t_out <= t + interval), 0]
        swing = float(np.abs(np.diff(near)).max()) if len(near) > 1 else 0.0
        slack = swing + 1e-9 * abs(q)
        if not ends.min() - slack <= q <= ends.max() + slack:
            co.fail("the outflow %.10g sent back at t = %g s is not the river's between %g and %g s (%.10g .. %.10g,"
                    " give or take %.3g)" % (q, t, t - interval, t, ends[0], ends[1], swing))
        checked += 1
    print("sent back: %d outflows, each the river's outflow within the %g s before its time" % (checked, interval))
    if checked < 2:
        co.fail("only %d outflows came back" % checked)

    volume = co.volumes(os.path.join(folder, args.river + "_WaterVolume.dat"))
    end = volume[-1, 0]
    inflow = co.series_volume(sent[:, 0], sent[:, 1], end)
    outflow = co.integral(np.concatenate(([0.0], t_out)), np.concatenate(([q_out[0, 0]], q_out[:, 0])))
    error = abs(inflow - outflow - volume[-1, 1]) / inflow
    print("water: inflow %.0f m3, outflow %.0f m3, volume change %.0f m3; balance off by %.2e of the inflow"
          % (inflow, outflow, volume[-1, 1], error))
    if not error <= args.balance:
        co.fail("the water balance is off by %.2e of the inflow, more than %g" % (error, args.balance))


if __name__ == "__main__":
    main()
