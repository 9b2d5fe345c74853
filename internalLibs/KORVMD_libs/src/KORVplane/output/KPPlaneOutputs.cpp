#include "KORVplane/output/KPPlaneOutputs.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/RegionFailure.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVplane/output/KPOutputConsole.h"
#include "KORVplane/output/KPRestartHDF5.h"

#include <algorithm>
#include <iostream>

namespace KorvPlane {

namespace {

// A restart interval left unset (negative) writes only the start and the end state.
double restartInterval(const KORVparse::IRoutput2d& block) {
  return block.restart_time_step_ < 0.0 ? 1e32 : block.restart_time_step_;
}

}  // namespace

PlaneOutputs::PlaneOutputs(const KORVparse::IRoutput2d& block, const PlaneOutputSetup& setup) {
  outputs_.push_back(std::make_unique<OutputConsole>(
      setup.grid, setup.bedloadGrid, setup.startTime, block.console_time_step_, setup.regionName,
      setup.hydraulicBoundaries, setup.sedimentBoundaries, std::cout));
  outputs_.push_back(std::make_unique<RestartHDF5>(
      setup.grid, setup.bedloadGrid, setup.sedimentParameters, setup.startTime,
      restartInterval(block), setup.minWaterDepth, setup.regionName,
      setup.prefix + "_restart.h5"));
}

PlaneOutputs::~PlaneOutputs() { Output2::releaseFileNames(); }

void PlaneOutputs::initialize(const OutputTime& time) {
  for (const auto& output : outputs_) output->initialize(time);
}

void PlaneOutputs::writeAll(const OutputTime& time) {
  for (const auto& output : outputs_) output->writeIfDue(time);
}

void PlaneOutputs::writeDue(const OutputTime& time, Korvella::RegionFailure& failure) {
  const int count = static_cast<int>(outputs_.size());
#pragma omp for schedule(dynamic, 1)
  for (int i = 0; i < count; ++i) failure.guard([&] { outputs_[i]->writeIfDue(time); });
}

double PlaneOutputs::getNextOutputTime() const {
  double next = 1e15;
  for (const auto& output : outputs_)
    if (output->synchronisesSteps()) next = std::min(next, output->getNextOutputTime());
  return next;
}

void PlaneOutputs::finalize(const OutputTime& time) {
  const std::string count = std::to_string(outputs_.size());
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const std::string label = "Finalizing Output nr. " + std::to_string(i + 1) + " of " + count;
    Korvella::getMessageReporter().report(3, label);
    outputs_[i]->finalize(time);
    Korvella::getMessageReporter().report(3, label + " finished.");
  }
}

}  // namespace KorvPlane
