#!/usr/bin/python3
"""Checks the water balance of a run with one inflow and one outflow node string.

Balance between the second and the last stored output time, t_1 .. t_n (a node string's
discharge is that of the step before the output, so at the start time t_0 there is none):
  inflow volume - outflow volume = storage change,
  V_in  = integral of the inflow hydrograph Q(t) (the series file, linear between its points),
  V_out = integral of the discharge across the outflow node string (the result
          NodeStrg/HydState value 1, output ns_hyd_discharge; trapezoidal rule over the
          output times),
  dS    = sum(A_i h_i(t_n)) - sum(A_i h_i(t_1)) over all cells.
The check passes when |V_in - V_out - dS| / V_in stays below the tolerance. It also prints
the discharge measured across the inflow node string against the hydrograph, and the wetted
area (depth above 0.01 m) over time.

With --wet-peak-ratio r it also checks wetting and drying: the largest wetted area must
reach r times the wetted area at t_1, and the wetted area at t_n must be back within 1 % of
the one at t_1.

Usage: check_mass_balance.py setup.h5 results.h5 --inflow hydrograph.txt
       [--inflow-string upstream] [--outflow-string downstream] [--tolerance 0.01]
       [--wet-peak-ratio r]
"""

import argparse

import korv_results as kr
from korv_results import np


def integral_of_series(x, y, start, end, samples=20001):
    """Integral over [start, end] of the series, linear between its points, constant outside."""
    t = np.linspace(start, end, samples)
    return float(np.trapz(np.interp(t, x, y), t))


def string_row(names, name):
    if name not in names:
        kr.fail("no node string '%s' among %s" % (name, ", ".join(names) or "none"))
    return names.index(name)


def main():
    parser = argparse.ArgumentParser(description="Water balance of a run: inflow - outflow = storage change.")
    parser.add_argument("setup")
    parser.add_argument("results")
    parser.add_argument("--inflow", required=True, help="series file of the inflow hydrograph")
    parser.add_argument("--inflow-string", default="upstream")
    parser.add_argument("--outflow-string", default="downstream")
    parser.add_argument("--tolerance", type=float, default=0.01, help="largest balance error relative to V_in")
    parser.add_argument("--wet-peak-ratio", type=float, help="check wetting and drying (see above)")
    args = parser.parse_args()

    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    _, area = kr.cell_geometry(setup, results)
    bottom = kr.dataset((results, setup), "CellsAll/BottomEl").reshape(-1)
    names = kr.node_string_names(setup, results)
    inflow_row = string_row(names, args.inflow_string)
    outflow_row = string_row(names, args.outflow_string)
    hydrograph_t, hydrograph_q = kr.read_series_file(args.inflow)

    cells = kr.output_series(results, "CellsAll/HydState")
    strings = kr.output_series(results, "NodeStrg/HydState")
    times = np.array([t for t, _ in cells])
    if len(times) < 3:
        kr.fail("the balance needs at least three output times, '%s' holds %d" % (args.results, len(times)))
    if not np.allclose(times, [t for t, _ in strings]):
        kr.fail("the cell and node-string results are stored at different times")

    volume = np.array([float(np.sum(area * kr.depths(state, bottom))) for _, state in cells])
    wet_area = np.array([float(np.sum(area[kr.depths(state, bottom) > 0.01])) for _, state in cells])
    q_out = np.array([state[outflow_row, 1] for _, state in strings])
    q_in_measured = np.array([state[inflow_row, 1] for _, state in strings])
    q_in = np.interp(times, hydrograph_t, hydrograph_q)

    print("%9s %12s %12s %12s %14s %14s" % ("t [s]", "Q_in [m3/s]", "measured", "Q_out", "storage [m3]",
                                            "wet area [m2]"))
    for i, t in enumerate(times):
        print("%9.1f %12.3f %12.3f %12.3f %14.1f %14.1f" % (t, q_in[i], q_in_measured[i], q_out[i], volume[i],
                                                            wet_area[i]))

    v_in = integral_of_series(hydrograph_t, hydrograph_q, times[1], times[-1])
    v_in_measured = float(np.trapz(q_in_measured[1:], times[1:]))
    v_out = float(np.trapz(q_out[1:], times[1:]))
    storage = volume[-1] - volume[1]
    error = (v_in - v_out - storage) / v_in
    print("balance from t = %g s to t = %g s" % (times[1], times[-1]))
    print("inflow volume      %14.1f m3 (hydrograph), %.1f m3 measured across '%s'"
          % (v_in, v_in_measured, args.inflow_string))
    print("outflow volume     %14.1f m3 across '%s'" % (v_out, args.outflow_string))
    print("storage change     %14.1f m3" % storage)
    print("balance error      %14.1f m3 = %.4f %% of the inflow volume" % (v_in - v_out - storage, 100.0 * error))
    if not abs(error) < args.tolerance:
        kr.fail("the balance error %.4f %% exceeds %.4f %%" % (100.0 * abs(error), 100.0 * args.tolerance))
    print("balance error below %.4f %%: passed" % (100.0 * args.tolerance))

    if args.wet_peak_ratio is not None:
        peak, before, after = float(np.max(wet_area)), wet_area[1], wet_area[-1]
        print("wetted area %.0f m2 at t = %g s, at most %.0f m2 (%.2f times), %.0f m2 at the end"
              % (before, times[1], peak, peak / before, after))
        if not peak >= args.wet_peak_ratio * before:
            kr.fail("the wetted area grows only %.2f times, not %.2f times" % (peak / before, args.wet_peak_ratio))
        if not abs(after - before) <= 0.01 * before:
            kr.fail("the wetted area ends at %.0f m2, not within 1 %% of %.0f m2: the flooded area did not dry"
                    % (after, before))
        print("wets to %.2f times and dries back within 1 %%: passed" % (peak / before))


if __name__ == "__main__":
    main()
