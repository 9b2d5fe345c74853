// One bed-load step of a long river chain with three grain classes, at 1 and 15 threads (or
// as given): element preparation and edge fluxes (computeFluxes), then sources, outflow
// limiting and the bed and composition update (updateBed).
//
//   chain_bedload_bench [cross sections (100000)] [steps (20)] [thread counts (1,15)] [folder]
//
// The chain is the uniform channel of the river-chain bed-load tests (10 m wide, slope 2 per
// mille, normal flow of 5 m3/s, gravel of 2, 5 and 10 mm, mpm_multi, a feed of 7.5 l/s),
// built through the Domain from its runfile JSON; one hydraulic step first gives it its flow.
// Prints milliseconds per step and cross sections per second for each thread count.
#include "BedloadRunSupport.h"
#include "BenchArguments.h"

#include "KORVchain1d/KORVchain1d.h"

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const int sections = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::vector<int> threads = bench::threadCounts(argc > 3 ? argv[3] : "1,15");
  const std::string folder = argc > 4 ? argv[4] : "chain_bedload_bench";
  std::filesystem::create_directories(folder);

  KorvChain::test::UniformChannel channel;
  channel.cells = sections;
  channel.diametersMm = {2.0, 5.0, 10.0};
  channel.fractions = {30.0, 40.0, 30.0};
  channel.formula = "mpm_multi";
  KorvChain::test::RiverSpec river = channel.river(folder);
  river.bed = [](double x) { return 1000.0 - 0.002 * x; };
  river.initial = river.restingState(
      folder, [&](double x) { return river.bed(x) + channel.normalDepth(); }, channel.discharge);
  river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                        {{"type", "IODown"}, {"string", "downstream"}});
  const auto build = std::chrono::steady_clock::now();
  std::unique_ptr<Korvella::Domain> domain = Korvella::test::domainFromModel(
      Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
      KorvChain::test::chainKinds(), threads.front());
  domain->startSimulation();
  auto& chain = dynamic_cast<KorvChain::KORVchain_1d&>(*domain->getSubDomains().front());
  chain.runSteps(1);
  const std::chrono::duration<double> setUp = std::chrono::steady_clock::now() - build;
  KorvChain::SedCalc& calculus = *chain.getSedCalc();
  const double dt = chain.getTimeStep();
  std::printf("%d cross sections, 3 grain classes, set-up and one hydraulic step %.1f s\n",
              sections, setUp.count());
  std::printf("%8s %14s %22s\n", "threads", "ms per step", "cross sections per s");
  for (int t : threads) {
    omp_set_num_threads(t);
    calculus.computeFluxes(dt);  // warm-up
    calculus.updateBed(dt);
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < steps; ++s) {
      calculus.computeFluxes(dt);
      calculus.updateBed(dt);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perStep = elapsed.count() / steps;
    std::printf("%8d %14.3f %22.4e\n", t, 1000.0 * perStep, sections / perStep);
  }
  return 0;
}
