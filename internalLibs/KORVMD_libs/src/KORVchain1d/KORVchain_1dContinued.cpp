// A river chain whose bed continues from an earlier run: its sediment restart, its geometry (the
// topography restart written with it) and, when the water continues too, its hydraulic restart
// must hold the bed and the water of one time, or the run would start from parts of different
// runs and end with exit 0 far from the run it continues.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace KorvChain {

namespace {

// A restart file a continued run reads and the time it holds (absent: its version wrote none).
struct RestartStamp {
  std::string kind;
  std::string file;
  std::optional<double> time;

  std::string describe() const {
    return "the " + kind + " '" + file + "' (" +
           (time ? KORVtools::toString(*time) + " s" : "no time: an earlier version wrote it") +
           ")";
  }
};

// The topography restart prints its time with 6 significant digits.
bool sameTime(double a, double b) {
  return std::fabs(a - b) <= 5e-6 * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void KORVchain_1d::checkContinuedBed(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRbedic1d& initial = *input.morph_ptr->initial_ptr;
  if (initial.type != "continue") return;
  const auto& topography = static_cast<const InputTopoKRG&>(*inputTopo_);
  const std::string region = "The region '" + getSubDomainName() + "' ";
  const RestartStamp sediment{"sediment restart", Korvella::resolvePath(initial.file, ""),
                              sedInput_->getRestartTime()};
  if (!topography.getTopographyTime()) {
    Korvella::getMessageReporter().report(
        1, region + "continues its bed from " + sediment.describe() + ", but its GEOMETRY file '" +
               topography.getGeometryFileName() + "' is no topography restart (its first line "
               "does not say \"// topology at <t> s\"): its cross sections would start from "
               "another bed. Give as GEOMETRY file the topography restart written with the "
               "sediment restart, \"<region>_topo_restart.krg\".");
    return;
  }
  std::vector<RestartStamp> stamps;
  if (const auto* file = dynamic_cast<const InitialFile*>(initialConditions_.get()))
    stamps.push_back({"hydraulic restart", file->getPath(), file->getFileTime()});
  stamps.push_back(sediment);
  stamps.push_back({"topography restart", topography.getGeometryFileName(),
                    topography.getTopographyTime()});
  std::optional<double> first;
  bool agree = true;
  std::string list;
  for (const RestartStamp& stamp : stamps) {
    list += (list.empty() ? "" : ", ") + stamp.describe();
    if (!stamp.time) continue;
    if (!first) first = stamp.time;
    agree = agree && sameTime(*first, *stamp.time);
  }
  if (agree) return;
  Korvella::getMessageReporter().report(
      1, region + "continues from restarts of different times: " + list +
             ". Continue from the restarts of one time: the sediment and the topography restart "
             "hold the last time written, the hydraulic restart of that time is "
             "\"<region>_restart_<t>.dat\".");
}

}  // namespace KorvChain
