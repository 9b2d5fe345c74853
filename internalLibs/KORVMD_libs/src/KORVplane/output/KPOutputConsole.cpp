#include "KORVplane/output/KPOutputConsole.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

void addName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

template <class Boundary, class NameOf>
const Boundary* firstNamed(const std::vector<const Boundary*>& boundaries, const std::string& name,
                           NameOf nameOf) {
  for (const Boundary* boundary : boundaries)
    if (nameOf(*boundary) == name) return boundary;
  return nullptr;
}

}  // namespace

OutputConsole::OutputConsole(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                             std::string subDomainName,
                             const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
                             const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries,
                             std::ostream& stream)
    : Output2(grid, bedloadGrid, nullptr, startTime, interval, 0.0, std::move(subDomainName), ""),
      stream_(stream) {
  for (const bool inflow : {true, false})
    for (const HydraulicBoundaryReading* boundary : hydraulicBoundaries)
      if (boundary->hasDischarge() && boundary->isInflow() == inflow)
        addName(boundaryNames_, boundary->getFirstEdgeStringName());
  for (const SedimentBoundaryReading* boundary : sedimentBoundaries)
    addName(boundaryNames_, boundary->getEdgeStringName());
  for (const std::string& name : boundaryNames_) {
    hydBoundaries_.push_back(firstNamed(hydraulicBoundaries, name, [](const HydraulicBoundaryReading& b) {
      return b.getFirstEdgeStringName();
    }));
    sedBoundaries_.push_back(firstNamed(sedimentBoundaries, name, [](const SedimentBoundaryReading& b) {
      return b.getEdgeStringName();
    }));
  }
}

void OutputConsole::initialize(const OutputTime& time) { nextOutputTime_ = time.time; }

void OutputConsole::writeIfDue(const OutputTime& time) {
  if (!takeDue(time.time)) return;
  std::ostringstream block;
  block.precision(6);
  block << std::scientific;
  block << "TIME =  " << time.time << "\t" << "hyd. Time Step =   " << time.step << " "
        << "(SD: " << subDomainName_ << ")\n";
  for (std::size_t k = 0; k < boundaryNames_.size(); ++k) {
    const std::string number = "[" + std::to_string(k + 1) + "]";
    const HydraulicBoundaryReading* hydraulic = hydBoundaries_[k];
    if (hydraulic != nullptr && hydraulic->hasDischarge()) {
      const bool in = hydraulic->isInflow();
      block << " Q" << (in ? "in" : "out") << number << (in ? " " : "") << "     = "
            << hydraulic->getSignedDischarge() << " [m3/s] (" << hydraulic->getFirstEdgeStringName() << ")\n";
    }
    const SedimentBoundaryReading* sediment = sedBoundaries_[k];
    if (sediment != nullptr) {
      const bool in = sediment->isInflow();
      block << " Qsed_" << (in ? "in" : "out") << number << (in ? " " : "") << " = "
            << std::fabs(sediment->getTotalTransport()) << " [m3/s] (" << sediment->getEdgeStringName()
            << ")\n";
    }
  }
  stream_ << block.str() << std::flush;
}

}  // namespace KorvPlane
