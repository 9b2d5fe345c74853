#include "KORVsub/KSOutput.h"

#include "KORVcore/CrLfFile.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <cmath>
#include <iostream>

namespace KORVsub {

Output::Output(const Lattice3DQ15& lattice, const FlowVariables& flow,
               const DistributionFunctions& distributions, double interval, double startTime,
               std::string directory, std::string name)
    : lattice_(lattice),
      flow_(flow),
      distributions_(distributions),
      nextOutputTime_(startTime),
      interval_(interval),
      directory_(std::move(directory)),
      name_(std::move(name)) {}

std::string Output::pathOf(const std::string& fileName) const {
  return Korvella::resolvePath(fileName, directory_);
}

void Output::openFile(Korvella::CrLfFile& file, const std::string& fileName) const {
  const std::string path = pathOf(fileName);
  if (!file.open(path)) korv::fail("Could not open file '" + path + "' for writing");
}

double Output::roundHalfUp(double x) { return std::floor(x + 0.5); }

void OutputConsole::writeIfDue(double time, double dt) {
  if (time < nextOutputTime_) return;
  std::pair<double, double> theta, jz;
  flow_.getMinMax(theta, jz);
  std::cout << "TIME = " << time << " TIMESTEP = " << dt << " Subsurface (LBM) : " << name_
            << std::endl;
  std::cout << "Min-Values: theta = " << theta.first << " , Jz = " << jz.first << std::endl;
  std::cout << "Max-values: theta = " << theta.second << " , Jz = " << jz.second << std::endl;
  nextOutputTime_ += interval_;
}

}  // namespace KORVsub
