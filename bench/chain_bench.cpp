// Element updates per second of a long river chain in the multi-domain engine, in the table
// and the iteration mode of the cross sections, at 1 and 15 threads (or as given).
//
//   chain_bench [cross sections (20000)] [passes (200)] [thread counts (1,15)]
//
// The river: rectangular cross sections 10 m wide every 10 m on a slope of 1 per mille,
// Strickler 30, 5 m3/s from a hydrograph upstream to a normal-flow outlet, starting from the
// backwater curve of the outlet's normal level (a flowing river, every element wet). One line
// per mode and thread count: the set-up time and the element updates (elements x passes) per
// second of runSteps(passes) after the first time step.
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using KorvChain::test::json;
using KorvChain::test::RiverSpec;

std::vector<int> threadCounts(const char* text) {
  std::vector<int> counts;
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');) counts.push_back(std::atoi(item.c_str()));
  return counts;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

RiverSpec benchRiver(const std::string& folder, int cells, const std::string& sections) {
  RiverSpec river;
  river.cells = cells;
  river.dx = 10.0;
  river.width = 10.0;
  river.friction = 30.0;
  river.solver = "hll";
  river.sections = sections;
  river.runTime = 1e9;
  river.bed = [cells](double x) { return 0.001 * (10.0 * cells - x); };
  std::ofstream(folder + "/inflow.txt") << "0 5\n1e12 5\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                      {"slope", 1.0}};
  const double outlet = river.bed(river.x(cells - 1)) +
                        KorvChain::test::normalDepth(5.0, 10.0, 0.001, 30.0);
  river.initial = {{"type", "backwater"}, {"WSE_out", outlet}, {"q_out", 5.0}};
  return river;
}

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int passes = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::vector<int> threads = threadCounts(argc > 3 ? argv[3] : "1,15");
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korv_chain_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  Korvella::getSettings().workingDirectory = folder.string() + "/";

  std::printf("%-10s %8s %8s %10s %16s\n", "sections", "threads", "passes", "set-up s",
              "updates/s");
  for (const std::string mode : {"table", "iteration"}) {
    for (int t : threads) {
      omp_set_num_threads(t);
      const RiverSpec river = benchRiver(folder.string(), cells, mode);
      const auto setUp = std::chrono::steady_clock::now();
      std::unique_ptr<Korvella::Domain> domain;
      const auto console = Korvella::test::consoleOf([&] {
        domain = Korvella::test::domainFromModel(
            Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder.string())}}}),
            KorvChain::test::chainKinds(), t);
        domain->startSimulation();
      });
      const double setUpSeconds = seconds(setUp);
      auto& chain = dynamic_cast<KorvChain::KORVchain_1d&>(*domain->getSubDomains().front());
      chain.computeFirstTimeStep(0);
      const auto start = std::chrono::steady_clock::now();
      Korvella::test::consoleOf([&] { chain.runSteps(passes); });
      const double elapsed = seconds(start);
      std::printf("%-10s %8d %8d %10.2f %16.4e\n", mode.c_str(), t, passes, setUpSeconds,
                  static_cast<double>(cells) * passes / elapsed);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
