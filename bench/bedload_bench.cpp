// Calls per second of each of the 13 bed-load formulas, at 1 and 15 threads (or as given).
//
//   bedload_bench [calls per formula (2000000)] [thread counts (1,15)]
//
// One line per formula: its factory name, the capacity of its reference state [m2/s] and the
// calls per second at each thread count. The reference states are the worked examples where a
// formula has one (mpm, engelundhansen, rickenmann, vanrijn, mpm_multi, ashidamichiue, parker,
// wilcockcrowe). Every thread calls the 2D capacity of one shared formula object, as the
// plane model's element loop does.
#include "BenchArguments.h"
#include "FormulaTestSupport.h"

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double callsPerSecond(const Korvella::test::CapacityFixture& fixture, long calls, int threads) {
  double sum = 0.0;
  const auto start = std::chrono::steady_clock::now();
#pragma omp parallel for num_threads(threads) schedule(static) reduction(+ : sum)
  for (long i = 0; i < calls; ++i) sum += fixture.evaluate();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (sum < 0.0) std::printf("negative capacity\n");  // keeps the loop from being optimised away
  return static_cast<double>(calls) / elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 2000000;
  const std::vector<int> threads = bench::threadCounts(argc > 2 ? argv[2] : "1,15");
  std::printf("%-18s %14s", "formula", "capacity m2/s");
  for (int t : threads) std::printf("   calls/s at %2d threads", t);
  std::printf("\n");
  for (const auto& reference : Korvella::test::referenceCases()) {
    const Korvella::test::CapacityFixture fixture(reference);
    std::printf("%-18s %14.5e", reference.formula.c_str(), fixture.evaluate());
    for (int t : threads) std::printf("   %22.4e", callsPerSecond(fixture, calls, t));
    std::printf("\n");
  }
  return 0;
}
