// The time loop: time settings, kernel plans, output and progress plans, and the steps.
#include "KORVcommon.h"

#include "ExecutionPlan.h"
#include "FileFailures.h"
#include "Interruption.h"
#include "Precision.h"

#include "h5io/ModelDefinition.h"
#include "h5io/Strings.h"
#include "model/ModelDefinitionFile.h"
#include "parloop/Timing.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace simulation {

namespace {

std::int64_t clockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double secondsSince(std::int64_t clockStart) { return static_cast<double>(clockNow() - clockStart) / 1e9; }

std::string formatted(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

double KORVcommon::getStartTime() const { return reader->getDouble("SIMULATION/TIME/start", 0.0); }

// Before anything is loaded or written, so that a wrong configuration never touches a results file.
void KORVcommon::checkTimeSettings() const {
  bool found = false;
  const double end = reader->getDouble("SIMULATION/TIME/end", found);
  if (!found) korv::fail("end of simulation not defined: SIMULATION/TIME/end");
  const double start = getStartTime();
  if (!(start < end)) {
    korv::fail("The simulation has no time to run: SIMULATION/TIME/start is " + formatted(start) +
               " s, SIMULATION/TIME/end " + formatted(end) + " s. Please set an end after the start.");
  }
  // Sound (the results hold the start and the end), but most often the two values swapped. Judged
  // against the end, not the time left: a re-run near the end of its run keeps the run's output
  // interval, however little time is left.
  const double out = reader->getDouble("SIMULATION/TIME/out", 0.0);
  if (out > end) {
    std::cout << " -> WARNING: SIMULATION/TIME/out is " << out << " s, longer than the run from SIMULATION/TIME/start "
              << start << " s to end " << end << " s: the results hold only its start and its end. Are out "
              << "and end swapped (out " << end << " s, end " << out << " s)?" << std::endl;
  }
}

// Sound (the run goes on), but the flood map is then taken at the first step only and holds the
// water of the start: most often the interval written in another unit, or the end of a short run.
// A re-run (a start after 0) goes on with the map and the tracking times of the run it continues.
void KORVcommon::warnOfAFloodTrackingStepLongerThanTheRun() const {
  const double start = getStartTime();
  if (start > 0.0) return;
  const double end = reader->getDouble("SIMULATION/TIME/end", 0.0);
  for (const PlanRow& row : planRows) {
    if (row.id != model::KernelID::HydFlood || !(row.interval > end - start)) continue;
    std::cout << " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FLOOD/tracking_timestep = " << row.interval
              << " s (the model-definition file <" << runfileName_ << ">) is longer than the run from "
              << "SIMULATION/TIME/start " << start << " s to end " << end
              << " s: the flood map is taken at the first step only, and its arrival times and extremes are those "
                 "of the water at the start. Is tracking_timestep meant in seconds, or a shorter one (the output "
                 "interval, "
              << reader->getDouble("SIMULATION/TIME/out", 0.0) << " s)?" << std::endl;
  }
}

void KORVcommon::setupKernelPlans(double startTime) {
  for (const PlanRow& row : planRows) {
    if (kernelTable.count(row.id) == 0) continue;
    plans[row.id] = std::make_unique<ExecutionPlan>(startTime + row.start, row.interval, startTime + row.end);
  }
  continuePlans();
}

void KORVcommon::reportProgress(double interval, std::int64_t clockStart, double step) const {
  if (!progress_) return;
  const double elapsed = currentTime - getStartTime();
  std::cout << " -> Progress: " << static_cast<long long>(elapsed / interval) << "/" << progressSteps
            << ", dt = " << step << " [s]" << ", RTS = " << elapsed / secondsSince(clockStart) << std::endl;
}

void KORVcommon::run() {
  const Precision& precision = workingPrecision();
  const double start = getStartTime();
  bool found = false;
  const double end = reader->getDouble("SIMULATION/TIME/end", found);
  if (!found) korv::fail("end of simulation not defined: SIMULATION/TIME/end");
  const double minimumStep = reader->getDouble("SIMULATION/TIMESTEP/minimum", 0.0001);
  if (!(minimumStep > 2.0 * precision.small)) {
    korv::fail("SIMULATION/TIMESTEP/minimum = " + formatted(minimumStep) +
               " s: the minimum integration time step must be larger than " + formatted(2.0 * precision.small) +
               " s, twice the smallest step the " + precision.realTypeName + " precision of the program resolves.");
  }
  const double out = reader->getDouble("SIMULATION/TIME/out", 0.0);
  // Without an output interval the outputs fall on the start and on the end time.
  const double outputInterval = out == 0.0 ? std::fmax(end - start, 0.0) : out;
  ExecutionPlan outputPlan(start, outputInterval, end);
  ExecutionPlan progressPlan(start, progress_ ? (end - start) / progressSteps : end, end);
  setupKernelPlans(start);

  stepCounter = 0;
  hydraulicFluxesSettled = -1;
  currentTime = start;
  timeStep = precision.large;
  particleTimeStep = precision.large;
  particleNextTime = precision.small;
  particleSteps = 0;
  activeParticleCount = 0;
  injectionCount = 0;
  injectionRemainder = 0.0;
  nextParticleId = -1;
  continueParticleCounters();
  initialTimeStep = reader->getDouble("SIMULATION/TIMESTEP/init", 0.02);
  double lastOutputTime = -precision.large;
  noteStartLevels();

  {
    h5io::File results = openResultsFile();
    const std::string modelText = h5io::readModelDefinition(*runfile);
    onResultsFile("Writing the model definition to", [&] { model::writeModelDefinition(results, modelText); });
    onResultsFile("Writing the simulation definition to",
                  [&] { h5io::writeString(results, model::SimulationConfigurationPath, reader->dump()); });
    copyResultParameters(results);
    if (outputPlan.isDue(currentTime, timeStep)) {
      // A re-run starts from the stored output of its start time, which stays as the earlier run
      // wrote it: the arrays only a step computes (friction, fluxes) are not computed yet.
      if (start > 0.0) {
        outputIndex += 1;
      } else {
        writeOutputs(currentTime, results);
      }
      lastOutputTime = currentTime;
    }
    flushResultsFile(results);
  }

  const std::int64_t clockStart = clockNow();
  if (progressPlan.isDue(currentTime)) reportProgress(progressPlan.getInterval(), clockStart, initialTimeStep);

  // Steps in a row below the minimum step before the run is given up.
  const int maxStepsBelowMinimum = 1000;
  const std::int32_t waterCheckSteps = 1000;
  int stepsBelowMinimum = 0;
  korv::InterruptionGuard guard;
  std::cout << " -> simulation started!" << std::endl;
  if (guard.installed()) std::cout << " -> press ctrl+c to abort after the current timestep" << std::endl;

  while (end > currentTime) {
    if (korv::isInterrupted()) break;
    // No step passes the end time: the last ends on it, and so does the first of a short re-run.
    timeStep = std::fmin(timeStep, end - currentTime);
    for (const auto& [id, plan] : plans) {
      if (plan->isDue(currentTime)) kernelTable.at(id)();
    }
    // A broken step would otherwise run forever or fill the results with garbage.
    if (!(std::isfinite(timeStep) && timeStep > 0.0) || currentTime + timeStep == currentTime) {
      checkFiniteState(currentTime);  // the usual causes, named where they are
      checkWaterLevels(currentTime);
      korv::fail("the time step at t = " + formatted(currentTime) + " s after " + std::to_string(stepCounter) +
                 " steps is not a positive finite step that advances the time (dt = " + formatted(timeStep) + ")");
    }
    if (minimumStep > timeStep) {
      if (logLevel_ >= 1) {
        std::cout << " -> time step smaller than allowed minimal " << minimumStep << ". check for stability..."
                  << std::endl;
      }
      // A short dip (a wetting front) passes; a step that stays below the minimum only crawls.
      if (++stepsBelowMinimum > maxStepsBelowMinimum) {
        checkFiniteState(currentTime);
        checkWaterLevels(currentTime);
        const std::string place = stepLimitPlace();
        korv::fail("the time step stays below the minimum of " + formatted(minimumStep) +
                   " s (SIMULATION/TIMESTEP/minimum): " + std::to_string(stepsBelowMinimum) +
                   " steps in a row up to t = " + formatted(currentTime) + " s (dt = " + formatted(timeStep) +
                   "); the run cannot advance. " +
                   (place.empty() ? "Check the model where the flow is fastest or deepest."
                                  : "There " + place + "."));
      }
    } else {
      stepsBelowMinimum = 0;
    }
    currentTime += timeStep;
    if (logLevel_ >= 3) std::cout << " -> time: " << currentTime << std::endl;
    if (progressPlan.isDue(currentTime)) reportProgress(progressPlan.getInterval(), clockStart, timeStep);
    timeStep = precision.large;
    particleTimeStep = precision.large;
    stepCounter += 1;
    // Between outputs too: rising water shortens the step, so a long output interval would let
    // a broken-down run crawl on for hours.
    if (stepCounter % waterCheckSteps == 0) checkWaterLevels(currentTime);
    if (outputPlan.isDue(currentTime, timeStep)) {
      h5io::File results = openResultsFile();
      writeOutputs(currentTime, results);
      lastOutputTime = currentTime;
    }
  }

  // The final state is a result whatever the output interval.
  if (currentTime >= end && lastOutputTime < currentTime) {
    h5io::File results = openResultsFile();
    writeOutputs(currentTime, results);
  }

  if (trackedAt_ != currentTime) {
    h5io::File results = openResultsFile();
    if (logLevel_ >= 2) std::cout << " -> writing tracked output ..." << std::endl;
    writeTrackedOutputs(results, std::nullopt);
    flushResultsFile(results);
  }

  char time[64];
  std::snprintf(time, sizeof time, "%f", currentTime);
  std::cout << " -> simulation " << (currentTime < end ? "aborted" : "finished") << " at t = " << time
            << " (cpu-time = " << secondsSince(clockStart) << "s)" << std::endl;
  parloop::timingOutput(std::cout);
  if (korv::isInterrupted()) korv::fail(korv::stoppedRunText(currentTime));
}

}  // namespace simulation
