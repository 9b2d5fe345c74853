// parloop_bench: speed of the parallel-loop runtime against hand-written OpenMP loops and
// the machine's memory bandwidth.
//
// On a generated mesh of about a million triangles it times an edge-flux loop (hydrostatic
// reconstruction and an HLLC solver per edge, compute-heavy) and a cell-update loop (each
// cell gathers the fluxes of its three edges, memory-bound), with the sequential backend and
// with OpenMP at 1, 4 and 15 threads, and the same bodies in hand-written OpenMP loops. A
// triad c = a + 3b over arrays far larger than the caches gives the bandwidth limit, once
// hand-written and once as a direct parLoop.
//
// Usage: parloop_bench [squares per side (707)] [repetitions (15)] [local|shuffled]
#include "parloop/parloop.h"
#include "parloop/testing/TriangleMesh.h"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace parloop;

// Kept in double and cast to Real where the templated bodies use it, so the same source can be
// compiled for another number type.
constexpr double gravity = 9.81;
// A depth at the edge counts as wet from this value upwards. edgeFlux also sets the discharge of a
// cell this shallow, or shallower, to zero instead of dividing by its depth.
constexpr double minDepth = 1e-4;
// Threshold for the divisors in hllcFlux: a smaller wave-speed sum or difference is treated as
// zero and the quotient is replaced by 0.
constexpr double tiny = 1e-12;

// HLLC flux in the edge frame (x: surface elevation, qn, qt: discharges; w: wet flag).
template <typename Real>
inline void hllcFlux(Real xL, Real qnL, Real qtL, Real hL, int wL, Real xR, Real qnR, Real qtR, Real hR, int wR,
                     Real zf, Real* out) {
  // A dry side gets a reciprocal depth of 0, so its velocities below become 0 and nothing is
  // divided by a vanishing depth.
  const Real iL = wL ? Real(1) / hL : Real(0), iR = wR ? Real(1) / hR : Real(0);
  const Real uL = iL * qnL, vL = iL * qtL, uR = iR * qnR, vR = iR * qtR;
  const Real cL = std::sqrt(Real(gravity) * hL), cR = std::sqrt(Real(gravity) * hR);
  // Both celerities are zero when both depths are zero; k = 0 then drops the velocity term from
  // hStar.
  const Real k = cL + cR < Real(tiny) ? Real(0) : Real(1) / (cL + cR);
  // Estimate of the depth between the two outer waves. Equal depths of 1 with equal velocities
  // give 0.5 x 2 - 0 = 1. Sides that separate quickly can make it negative, but then the tests
  // below choose the factor 1 and no root of a negative number is taken.
  const Real hStar = Real(0.5) * (hL + hR) - Real(0.25) * (uR - uL) * (hL + hR) * k;
  // The factor is 1 where the wave lowers the depth (a rarefaction). Where the middle depth is
  // larger (a shock), it exceeds 1 and speeds the wave up.
  const Real fL = hL >= hStar ? Real(1) : std::sqrt(Real(0.5) * hStar * (hStar + hL) * iL * iL);
  const Real fR = hR >= hStar ? Real(1) : std::sqrt(Real(0.5) * hStar * (hStar + hR) * iR * iR);
  // Next to a dry side the outer wave is the front running into the dry bed: the velocity of the
  // wet side, minus or plus twice its celerity. The wet formula would give speed 0 there, as both
  // the velocity and the reciprocal depth are 0.
  const Real sL = wL ? uL - cL * fL : uR - 2 * cR;
  const Real sR = wR ? uR + cR * fR : uL + 2 * cL;
  const Real d = hR * (uR - sR) - hL * (uL - sL);
  // Speed of the middle wave, which decides below whose side the edge lies on. With no water on
  // either side d is 0, and the speed is set to 0 instead of 0/0.
  const Real sM = std::abs(d) < Real(tiny) ? Real(0) : (sL * hR * (uR - sR) - sR * hL * (uL - sL)) / d;
  // With x = zf + h the pressure term equals g/2 (h² - zf²): for zf = 1 and h = 2, 3 x (1.5 - 1) =
  // 1.5 = (4 - 1) / 2. It differs from the usual g/2 h² by a constant that is the same on both
  // sides, which edgeFlux relies on when it adds its bottom term.
  const Real left[3] = {hL * uL, Real(gravity) * xL * (Real(0.5) * xL - zf) + hL * uL * uL, hL * uL * vL};
  const Real right[3] = {hR * uR, Real(gravity) * xR * (Real(0.5) * xR - zf) + hR * uR * uR, hR * uR * vR};
  // All waves run to the right, so the edge sees the undisturbed left state. The next branch is
  // the mirror case, and the last two cover an edge between the outer waves.
  if (sL >= 0) {
    std::copy(left, left + 3, out);
  } else if (sR <= 0) {
    std::copy(right, right + 3, out);
  } else if (sM >= 0) {
    // Depth between the outer wave and the middle wave, from mass conservation across the outer
    // wave. The guard covers the case where the two speeds coincide.
    const Real hs = std::abs(sL - sM) < Real(tiny) ? Real(0) : (sL - uL) * hL / (sL - sM);
    // As xL = zf + hL, the bracket is the depth jump hs - hL written with surface elevations.
    out[0] = left[0] + sL * (hs + zf - xL);
    out[1] = left[1] + sL * (hs * sM - qnL);
    // The tangential velocity changes only across the middle wave, so this side keeps its own vL.
    out[2] = left[2] + sL * (hs * vL - qtL);
  } else {
    const Real hs = std::abs(sR - sM) < Real(tiny) ? Real(0) : (sR - uR) * hR / (sR - sM);
    out[0] = right[0] + sR * (hs + zf - xR);
    out[1] = right[1] + sR * (hs * sM - qnR);
    out[2] = right[2] + sR * (hs * vR - qtR);
  }
}

// One edge: hydrostatic reconstruction at the higher bottom, then the HLLC flux from the
// left cell's side and, where a surface lies below the edge bottom, again from the right.
template <typename Real>
inline void edgeFlux(const Real* normal, const Real* stateL, const Real* stateR, const Real* bottomL,
                     const Real* bottomR, Real* flux) {
  // Turns the discharges into the edge frame: qn along the normal, qt across it. Slot 0 of a state
  // is the surface elevation, not the depth.
  const Real nx = normal[0], ny = normal[1];
  Real qnL = nx * stateL[1] + ny * stateL[2], qtL = nx * stateL[2] - ny * stateL[1];
  Real qnR = nx * stateR[1] + ny * stateR[2], qtR = nx * stateR[2] - ny * stateR[1];
  // Both depths are measured above the higher bottom, so a step in the bed blocks the water below
  // it. With surfaces at 1.0 and bottoms at 0.1 and -0.1, zb is 0.1 and both sides enter the
  // solver with a depth of 0.9.
  const Real zb = std::max(bottomL[0], bottomR[0]);
  const Real hL = std::max(Real(0), stateL[0] - zb), hR = std::max(Real(0), stateR[0] - zb);
  const int wL = hL >= Real(minDepth), wR = hR >= Real(minDepth);
  const Real depthL = stateL[0] - bottomL[0], depthR = stateR[0] - bottomR[0];
  // Discharge shrinks with the depth so that the velocity stays that of the cell: a depth of 1.1
  // cut to 0.9 gives a scale of 0.818.
  const Real scaleL = depthL > Real(minDepth) ? hL / depthL : Real(0);
  const Real scaleR = depthR > Real(minDepth) ? hR / depthR : Real(0);
  qnL *= scaleL, qtL *= scaleL, qnR *= scaleR, qtR *= scaleR;

  // If the left surface lies below the edge bottom, the reference bottom drops to that surface.
  // zfL + hL is therefore the left cell's own surface in either case.
  const Real zfL = std::min(zb, stateL[0]);
  Real f[3];
  hllcFlux(zfL + hL, qnL, qtL, hL, wL, zfL + hR, qnR, qtR, hR, wR, zfL, f);
  // The mass flux is taken from this first solve only. Both cells use the same number, so what one
  // loses the other gains.
  flux[0] = f[0];
  // Moves the pressure from the edge bottom to the bottom of the left cell. In still water with
  // surface 1, zfL 0.1 and bottom -0.1, the flux over g is 0.4 + 0.2 = 0.6, which is 0.5 x 1 -
  // (-0.1). It then depends only on the cell's own values, so the pressures around its closed
  // outline cancel and the water stays at rest.
  const Real fn1 = f[1] - Real(0.5 * gravity) * ((zfL + hL) + (zfL + hR)) * (bottomL[0] - zfL);
  flux[1] = fn1 * nx - f[2] * ny;
  flux[2] = fn1 * ny + f[2] * nx;

  const Real zfR = std::min(zb, stateR[0]);
  // Solves again from the right with the sides swapped and the discharges reversed. When both
  // surfaces reach zb, zfR equals zfL and the first result in f still holds. The normal and
  // tangential momentum parts keep their sign under the reversal, so the lines below serve both
  // cases.
  if (stateR[0] < zb || stateL[0] < zb) hllcFlux(zfR + hR, -qnR, -qtR, hR, wR, zfR + hL, -qnL, -qtL, hL, wL, zfR, f);
  const Real fn2 = f[1] - Real(0.5 * gravity) * ((zfR + hL) + (zfR + hR)) * (bottomR[0] - zfR);
  // Slots 3 and 4 are stored with the outward direction of the right cell already applied, which
  // cellUpdate depends on.
  flux[3] = -(fn2 * nx - f[2] * ny);
  flux[4] = -(fn2 * ny + f[2] * nx);
}

// One cell: the fluxes of its three edges, each weighted by dt x length / area.
template <typename Real>
inline void cellUpdate(const Real* const* flux, const Real* weight, const int* sign, const Real* dt, Real* state) {
  for (int k = 0; k < 3; ++k) {
    const Real w = dt[0] * weight[k];
    const Real* f = flux[k];
    // A positive sign marks the left cell of the edge. Only the shared mass flux needs its sign
    // turned for the right cell; momentum comes from slots 1 and 2 or from the already negated
    // slots 3 and 4.
    const bool left = sign[k] > 0;
    state[0] -= (left ? w : -w) * f[0];
    state[1] -= w * f[left ? 1 : 3];
    state[2] -= w * f[left ? 2 : 4];
  }
}

// Must do the same arithmetic as the hand-written loop in triadBandwidth, since the printed ratio
// compares the two.
template <typename Real>
inline void triad(const Real* a, const Real* b, Real* c) {
  c[0] = a[0] + Real(3) * b[0];
}

struct Timing {
  double seconds;  // median seconds per call
  double bytes;    // bytes per call (used estimate of the loop's record)
};

// Takes a copy, so the caller's order is kept. For an even count it returns the upper of the two
// middle times: the third smallest of four. The list must not be empty, hence at least one
// repetition.
double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The name must be the one given to parLoop. The recorded transfer is divided by the recorded call
// count; without a record the result is 0.
double bytesPerCall(const std::string& record) {
  const KernelRecord* found = findKernelRecord(record);
  return found ? found->transferUsed / found->count : 0.0;
}

// Times the runtime's loop and its hand-written counterpart in alternation, so that both
// see the same machine load; the hand-written median is 0 when there is none.
std::pair<Timing, double> timeCalls(int repetitions, const std::string& record, const std::function<void()>& loop,
                                    const std::function<void()>& hand = {}) {
  loop();  // warm-up: plans, first touch, caches
  if (hand) hand();
  std::vector<double> loopTimes, handTimes;
  for (int r = 0; r < repetitions; ++r) {
    double start = wallTime();
    loop();
    loopTimes.push_back(wallTime() - start);
    if (!hand) continue;
    start = wallTime();
    hand();
    handTimes.push_back(wallTime() - start);
  }
  return {{median(loopTimes), bytesPerCall(record)}, hand ? median(handTimes) : 0.0};
}

struct Config {
  const char* label;
  Backend backend;
  int threads;
};

// The OpenMP rows with 1 and 15 threads supply the speed-up printed by main, so both must stay.
// Label and thread count together must be unique, because they form the record names.
const Config configs[] = {{"sequential", Backend::Sequential, 1},
                          {"OpenMP", Backend::OpenMP, 1},
                          {"OpenMP", Backend::OpenMP, 4},
                          {"OpenMP", Backend::OpenMP, 15}};

// A million elements in 2 ms print as 500 Melem/s, and 48 MB moved in that time as 24 GB/s. The
// widths match the header line in main.
void printRow(const char* loop, const Config& config, double elements, const Timing& t, double handSeconds) {
  std::printf("  %-11s %-10s %3d %9.3f %10.1f %9.1f %8.2f", loop, config.label, config.threads, t.seconds * 1e3,
              elements / t.seconds * 1e-6, t.bytes * 1e-6, t.bytes / t.seconds * 1e-9);
  // Left out for rows without a hand-written loop. A ratio above 1 means the runtime is slower.
  if (handSeconds > 0) std::printf(" %9.3f %8.2f", handSeconds * 1e3, t.seconds / handSeconds);
  std::printf("\n");
}

// Returns the hand-written rates in the order of the thread counts, so front() is one thread and
// back() is fifteen.
std::vector<double> triadBandwidth(int repetitions) {
  const std::size_t n = std::size_t(1) << 26;  // 3 arrays of 512 MiB: far beyond every cache
  std::vector<double> a(n), b(n), c(n);
#pragma omp parallel for schedule(static)
  for (std::size_t i = 0; i < n; ++i) a[i] = 1.0, b[i] = 2.0, c[i] = 0.0;

  std::printf("\nMemory bandwidth: triad c = a + 3b, 3 x %zu doubles, 24 bytes per element\n", n);
  std::printf("  %-26s %3s %9s %8s\n", "form", "thr", "ms/call", "GB/s");
  std::vector<double> rates;
  Set* elements = declareSet(static_cast<int>(n), "TriadElements");
  Dat* da = declareDat(elements, 1, "double", 8, a.data(), "A");
  Dat* db = declareDat(elements, 1, "double", 8, b.data(), "B");
  Dat* dc = declareDat(elements, 1, "double", 8, c.data(), "C");
  for (const int threads : {1, 4, 15}) {
    setBackend(Backend::OpenMP);
    setThreadCount(threads);
    const auto [loop, hand] = timeCalls(
        repetitions, "Triad",
        [&] {
          parLoop("Triad", elements, body<triad<double>>, argDat(da, Access::Read), argDat(db, Access::Read),
                  argDat(dc, Access::Write));
        },
        [&] {
#pragma omp parallel for num_threads(threads) schedule(static)
          for (std::size_t i = 0; i < n; ++i) c[i] = a[i] + 3.0 * b[i];
        });
    // Counts two reads and one write of 8 bytes per element, about 1.61 GB per call; 0.1 s would
    // give 16.1 GB/s. Cache lines loaded because of the store are not counted.
    rates.push_back(24.0 * n / hand * 1e-9);
    std::printf("  %-26s %3d %9.2f %8.2f\n", "hand-written OpenMP", threads, hand * 1e3, rates.back());
    std::printf("  %-26s %3d %9.2f %8.2f  (%.2fx hand-written)\n", "parLoop (direct form)", threads,
                loop.seconds * 1e3, 24.0 * n / loop.seconds * 1e-9, loop.seconds / hand);
  }
  return rates;
}

}  // namespace

int main(int argc, char** argv) {
  const int side = argc > 1 ? std::atoi(argv[1]) : 707;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 15;
  // Any other word, misspellings included, selects the local numbering.
  const bool shuffled = argc > 3 && std::strcmp(argv[3], "shuffled") == 0;

  std::printf("parloop_bench: %ld cores online (nproc), OpenMP maximum %d threads\n", sysconf(_SC_NPROCESSORS_ONLN),
              omp_get_max_threads());
  const testing::TriangleMesh mesh =
      testing::makeTriangleMesh(side, side, 42u, shuffled ? testing::Numbering::Shuffled : testing::Numbering::Local);
  std::printf("Mesh: %d triangles, %d edges, %s numbering, block size %d\n", mesh.cellCount, mesh.edgeCount,
              shuffled ? "random" : "Morton-ordered", blockSize());

  // Cell and edge data as the model keeps them (array of structures).
  std::vector<double> state(3 * mesh.cellCount), bottom(mesh.cellCount), weight(3 * mesh.cellCount);
  std::vector<int> sign(3 * mesh.cellCount);
  // Five values per edge: the shared mass flux, two momentum parts for the left cell and two for
  // the right.
  std::vector<double> flux(5 * mesh.edgeCount);
  for (int c = 0; c < mesh.cellCount; ++c) {
    // Formulas in the cell index give the same start in each run. The surface is at least 0.95 and
    // the bottom at most 0.1, so all cells start wet and edgeFlux needs only one solve per edge at
    // first.
    bottom[c] = 0.1 * std::sin(0.37 * c);
    state[3 * c] = 1.0 + 0.05 * std::cos(0.11 * c);
    state[3 * c + 1] = 0.1;
    state[3 * c + 2] = -0.05;
    for (int k = 0; k < 3; ++k) {
      const int e = mesh.cellEdges[3 * c + k];
      // The first cell of an edge is its left one, the same order in which the flux loops pass
      // stateL and stateR. For an edge with cells 12 and 40, cell 12 gets 1 and cell 40 gets -1.
      sign[3 * c + k] = mesh.edgeCells[2 * e] == c ? 1 : -1;
      weight[3 * c + k] = mesh.edgeLength[e] / mesh.cellArea[c];
    }
  }
  Set* cells = declareSet(mesh.cellCount, "Cells");
  Set* edges = declareSet(mesh.edgeCount, "Edges");
  Map* edgeCell = declareMap(edges, cells, 2, const_cast<int*>(mesh.edgeCells.data()), "EdgeCell");
  Map* cellEdge = declareMap(cells, edges, 3, const_cast<int*>(mesh.cellEdges.data()), "CellEdge");
  Dat* normals = declareDat(edges, 2, "double", 8, const_cast<double*>(mesh.edgeNormal.data()), "Normal");
  Dat* fluxes = declareDat(edges, 5, "double", 8, flux.data(), "Flux");
  Dat* states = declareDat(cells, 3, "double", 8, state.data(), "State");
  Dat* bottoms = declareDat(cells, 1, "double", 8, bottom.data(), "Bottom");
  Dat* weights = declareDat(cells, 3, "double", 8, weight.data(), "Weight");
  Dat* signs = declareDat(cells, 3, "int", 4, sign.data(), "Sign");
  const double dt = 1e-4;

  // Needs no locking: an edge reads its two cells but writes only its own five values. Likewise
  // handCellUpdate writes only the state of its own cell.
  auto handEdgeFlux = [&](int threads) {
    const int* ec = mesh.edgeCells.data();
    const double* n = mesh.edgeNormal.data();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int e = 0; e < mesh.edgeCount; ++e) {
      const int l = ec[2 * e], r = ec[2 * e + 1];
      edgeFlux(n + 2 * e, &state[3 * l], &state[3 * r], &bottom[l], &bottom[r], &flux[5 * e]);
    }
  };
  auto handCellUpdate = [&](int threads) {
    const int* ce = mesh.cellEdges.data();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int c = 0; c < mesh.cellCount; ++c) {
      // Same layout as the index -3 in the parLoop call: one pointer for each of the three edges.
      const double* f[3] = {&flux[5 * ce[3 * c]], &flux[5 * ce[3 * c + 1]], &flux[5 * ce[3 * c + 2]]};
      cellUpdate(f, &weight[3 * c], &sign[3 * c], &dt, &state[3 * c]);
    }
  };

  std::printf("\nMesh loops (median of %d calls; MB and GB/s from the loop's used-transfer estimate)\n", repetitions);
  std::printf("  %-11s %-10s %3s %9s %10s %9s %8s %9s %8s\n", "loop", "backend", "thr", "ms/call", "Melem/s", "MB/call",
              "GB/s", "hand ms", "ratio");
  double fluxOne = 0, fluxFifteen = 0;
  for (const Config& config : configs) {
    setBackend(config.backend);
    setThreadCount(config.threads);
    // Gives each configuration its own record, such as EdgeFlux/OpenMP4, so the transfer estimates
    // of different rows are not mixed.
    const std::string suffix = std::string("/") + config.label + std::to_string(config.threads);
    const std::string fluxName = "EdgeFlux" + suffix, updateName = "CellUpdate" + suffix;
    const bool openmp = config.backend == Backend::OpenMP;
    // The states do not change while this loop is timed, so every repetition does the same work.
    const auto [f, handFlux] = timeCalls(
        repetitions, fluxName,
        [&] {
          parLoop(fluxName, edges, body<edgeFlux<double>>, argDat(normals, Access::Read),
                  argDat(states, 0, edgeCell, Access::Read), argDat(states, 1, edgeCell, Access::Read),
                  argDat(bottoms, 0, edgeCell, Access::Read), argDat(bottoms, 1, edgeCell, Access::Read),
                  argDat(fluxes, Access::Write));
        },
        openmp ? std::function<void()>([&] { handEdgeFlux(config.threads); }) : nullptr);
    // Runs repeatedly on the fluxes left by the loop above, and the state is not reset. With 15
    // repetitions an OpenMP row makes 2 x 16 = 32 updates, together 0.0032 of time, so later rows
    // start from a slightly changed state.
    const auto [u, handUpdate] = timeCalls(
        repetitions, updateName,
        [&] {
          parLoop(updateName, cells, body<cellUpdate<double>>, argDat(fluxes, -3, cellEdge, Access::Read),
                  argDat(weights, Access::Read), argDat(signs, Access::Read), argGbl(&dt, 1, Access::Read),
                  argDat(states, Access::ReadWrite));
        },
        openmp ? std::function<void()>([&] { handCellUpdate(config.threads); }) : nullptr);
    printRow("EdgeFlux", config, mesh.edgeCount, f, handFlux);
    printRow("CellUpdate", config, mesh.cellCount, u, handUpdate);
    if (openmp && config.threads == 1) fluxOne = f.seconds;
    if (openmp && config.threads == 15) fluxFifteen = f.seconds;
  }
  std::printf("  EdgeFlux speed-up from 1 to 15 threads: %.1fx\n", fluxOne / fluxFifteen);

  const std::vector<double> triadRates = triadBandwidth(repetitions);
  std::printf("\nTriad bandwidth grows %.1fx from 1 to 15 threads.\n", triadRates.back() / triadRates.front());
  // Qualified to call the runtime's function and not the C library's exit.
  parloop::exit();
  return 0;
}
