// What the time loop carries from one step to the next beyond the model's arrays, written with
// every output beside them, so that a re-run from that output goes on as the run that wrote it:
//
//   "/RESULTS/TimeLoop/Plans/<index>"      one row per kernel plan that is not a once plan (a
//                                          once plan runs at the start of every run, a re-run's
//                                          too): kernel, first event, last event, next event [s]
//   "/RESULTS/TimeLoop/Particles/<index>"  with the particle module: its steps so far, the time
//                                          of its next particle step, the leading rows a shift
//                                          keeps, the id offset of the next injection (-1 before
//                                          the first) and the particles owed to later injections
//
// A re-run takes the plans up where the earlier run stood (a module that starts later, an
// injection every so many seconds keep their times, not shifted by the re-run's start), and the
// counters after the time loop has reset its own. A results file written before it kept them
// lacks them: the plans then start at the re-run's start, and with particles the re-run says
// that their steps and injections start anew.
//
// Both are written with their checksum and digest, as the model's arrays are, and what a re-run
// reads of them must make sense for the run it continues: every time a finite number, a plan
// that of a kernel the runfile plans (as long as the runfile's plan, begun at or before the
// re-run's start, its next event not before its first nor beyond one interval after the start),
// the particles' next step no further ahead of the start than the runfile's largest steps take
// it. Anything else is refused naming the file and the dataset.
#include "KORVcommon.h"

#include "ExecutionPlan.h"
#include "FileFailures.h"

#include "catalogue/Catalogue.h"
#include "dataio/ResultReader.h"
#include "h5io/Dataset.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace simulation {

namespace {

constexpr const char* plansName = "TimeLoop/Plans";
constexpr const char* particlesName = "TimeLoop/Particles";
constexpr std::uint64_t planColumns = 4;
constexpr std::uint64_t particleCounterCount = 5;

std::string formatted(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

bool KORVcommon::hasParticles() const {
  const std::vector<model::KernelID> active = activeKernelIds();
  return std::find(active.begin(), active.end(), model::KernelID::LagrangianSynchronize) != active.end() ||
         std::find(active.begin(), active.end(), model::KernelID::LagBoundaryFluxes) != active.end();
}

void KORVcommon::writeLoopState(double t, h5io::File& results) const {
  std::vector<double> rows;
  for (const auto& [id, plan] : plans) {
    if (plan->isOnce()) continue;
    rows.insert(rows.end(), {static_cast<double>(id), plan->getStart(), plan->getEnd(), plan->getNextEvent()});
  }
  onResultsFile("Writing the output to", [&] {
    if (!rows.empty()) {
      h5io::write(results, dataio::resultDatasetPath(plansName, outputIndex), rows.data(),
                  {rows.size() / planColumns, planColumns}, h5io::Storage::Checksummed)
          .setAttribute("t", t);
    }
    if (hasParticles()) {
      const double counters[particleCounterCount] = {
          static_cast<double>(particleSteps), particleNextTime, static_cast<double>(activeParticleCount),
          static_cast<double>(nextParticleId), injectionRemainder};
      h5io::write(results, dataio::resultDatasetPath(particlesName, outputIndex), counters,
                  {1, particleCounterCount}, h5io::Storage::Checksummed)
          .setAttribute("t", t);
    }
  });
}

namespace {

// Whether a <= b but for the rounding of sums of times this large.
bool notAbove(double a, double b) {
  return a <= b + 1e-9 * (std::fabs(a) + std::fabs(b) + 1.0);
}

}  // namespace

double KORVcommon::particleLeadBound() const {
  const std::string path = model_->getParameter(model::ParameterID::DTmax)->getPath();
  if (!h5io::exists(*runfile, path)) return std::numeric_limits<double>::infinity();
  return 20.0 * h5io::openDataset(*runfile, path).readScalar<double>();
}

std::string KORVcommon::storedPlanFault(const double* plan) const {
  const double kernel = plan[0];
  if (!(std::trunc(kernel) == kernel && kernel >= 0.0 && kernel < 1e6) ||
      model::KernelProps().count(static_cast<model::KernelID>(kernel)) == 0)
    return "names no kernel (" + formatted(kernel) + ")";
  if (!(std::isfinite(plan[1]) && std::isfinite(plan[2]) && std::isfinite(plan[3])))
    return "holds a plan time that is no finite number";
  const auto row = std::find_if(planRows.begin(), planRows.end(),
                                [&](const PlanRow& r) { return r.id == static_cast<model::KernelID>(kernel); });
  if (row == planRows.end()) return "";  // a kernel the runfile does not plan: not taken up
  const double start = plan[1], end = plan[2], next = plan[3], t0 = getStartTime();
  const double ownLength = row->end - row->start;
  const bool sameLength = std::fabs((end - start) - ownLength) <= 1e-9 * (std::fabs(end) + std::fabs(start) + 1.0) ||
                          (end - start) == ownLength;
  if (!(notAbove(start - row->start, t0) && sameLength && start <= next &&
        notAbove(next, std::fmax(start, t0) + row->interval))) {
    return "holds the plan of kernel " + formatted(kernel) + " from " + formatted(start) + " s to " + formatted(end) +
           " s, next at " + formatted(next) + " s, which no run reaching " + formatted(t0) +
           " s with the runfile's plan (from " + formatted(row->start) + " s to " + formatted(row->end) +
           " s after its start, every " + formatted(row->interval) + " s) has";
  }
  return "";
}

void KORVcommon::readLoopState(const h5io::File& results, std::int32_t index) {
  const std::string plansPath = dataio::resultDatasetPath(plansName, index);
  if (h5io::exists(results, plansPath)) {
    h5io::Dataset dataset = h5io::openDataset(results, plansPath);
    if (dataset.readDimensions()[1] != planColumns) throw h5io::InvalidDataSetSize(results.getName(), plansPath);
    const h5io::ArrayBuffer<double> table = dataset.readArray<double>();
    for (std::uint64_t row = 0; row < table.count() / planColumns; ++row) {
      const double* plan = table.data() + planColumns * row;
      const std::string fault = storedPlanFault(plan);
      if (!fault.empty()) {
        korv::fail(initializingFailed + std::string("row ") + std::to_string(row) + " of '" + plansPath + "' in '" +
                   outputFileName_ + "' " + fault + ".");
      }
      storedPlans[static_cast<model::KernelID>(plan[0])] = {plan[1], plan[2], plan[3]};
    }
  }
  const std::string particlesPath = dataio::resultDatasetPath(particlesName, index);
  if (hasParticles() && h5io::exists(results, particlesPath)) {
    h5io::Dataset dataset = h5io::openDataset(results, particlesPath);
    dataset.checkDimensions(1, particleCounterCount);
    const h5io::ArrayBuffer<double> counters = dataset.readArray<double>();
    storedParticleCounters.assign(counters.data(), counters.data() + counters.count());
    const double rows = set(model::SetID::Particle)->size();
    const double* c = counters.data();
    const bool whole = std::trunc(c[0]) == c[0] && std::trunc(c[2]) == c[2] && std::trunc(c[3]) == c[3];
    if (!(whole && c[0] >= 0 && c[0] < 2147483647.0 && std::isfinite(c[1]) && c[1] >= 0.0 &&
          notAbove(c[1], getStartTime() + particleLeadBound()) && c[2] >= 0 && c[2] <= rows && c[3] >= -1 &&
          c[3] < 9007199254740992.0 && std::isfinite(c[4]))) {
      korv::fail(initializingFailed + std::string("'") + particlesPath + "' in '" + outputFileName_ +
                 "' holds no counters of the particle module: steps " + formatted(c[0]) + ", next particle time " +
                 formatted(c[1]) + ", kept rows " + formatted(c[2]) + " of " + formatted(rows) + ", next id " +
                 formatted(c[3]) + ", remainder " + formatted(c[4]) + ".");
    }
  } else if (hasParticles()) {
    std::cout << " -> warning: the results file <" << outputFileName_ << "> keeps no state of the particle module at"
              << " t = " << getStartTime() << " s (it was written before it kept it): the particles' steps,"
              << " injections and ids start anew" << std::endl;
  }
}

void KORVcommon::continuePlans() {
  for (const auto& [id, stored] : storedPlans) {
    const auto found = plans.find(id);
    if (found == plans.end() || found->second->isOnce()) continue;
    auto plan = std::make_unique<ExecutionPlan>(stored.start, found->second->getInterval(), stored.end);
    plan->continueAt(stored.next);
    found->second = std::move(plan);
  }
}

void KORVcommon::continueParticleCounters() {
  if (storedParticleCounters.size() != particleCounterCount) return;
  const std::vector<double>& c = storedParticleCounters;
  particleSteps = static_cast<std::int32_t>(c[0]);
  particleNextTime = c[1];
  activeParticleCount = static_cast<std::int32_t>(c[2]);
  nextParticleId = static_cast<std::int64_t>(c[3]);
  injectionRemainder = c[4];
}

}  // namespace simulation
