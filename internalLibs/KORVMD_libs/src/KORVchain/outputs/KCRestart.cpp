/*
 * Saves area and discharges of the chain's elements to restart files while the simulation goes on.
 * write takes a copy of the state and starts run, which puts that copy into a file; settle waits
 * for it, reports a failure and notes the time as held. Since write, finalize and holds all go
 * through settle, at most one file is under way and its result is known before the next step
 * relies on it.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCHydraulicOutputs.h"
#include "GeometryDigest.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartPair.h"
#include "KORVcore/TextChecksum.h"
#include "KORVcoupling/SubDomain.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <utility>

namespace KorvChain {

Restart::Restart(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                 double minWaterDepth, Korvella::SubDomain* region)
    : Output(grid, timeStep, interval, minWaterDepth), prefix_(path + "_restart_"), region_(region) {}

// The name keeps whole seconds only, so states at 120.2 and 120.9 share the name ending in
// 120.dat.
std::string Restart::fileName(double time) const {
  return prefix_ + std::to_string(static_cast<long long>(std::trunc(time))) + ".dat";
}

void Restart::initialize(int) {
  KORVtools::removeLeftTemporaries(prefix_, ".dat");
  writeIfDue();
}

void Restart::write(double) {
  // run reads the members filled below without a lock, so the previous file must be finished
  // before they change.
  settle();
  numElements_ = grid_.getNumElements();
  // The buffer grows but never shrinks; numElements_ tells how much of it counts.
  if (outputCopy_.size() < 3 * numElements_) outputCopy_.resize(3 * numElements_, 0.0);
  for (std::size_t i = 0; i < numElements_; ++i) {
    const ConsVar& state = grid_.getElement(i).consVar_;
    outputCopy_[3 * i] = state.area_;
    outputCopy_[3 * i + 1] = state.discharge_;
    outputCopy_[3 * i + 2] = state.dischargeNum_;
  }
  time_ = timeStep_.getTime();
  if (region_ != nullptr) coupled_ = region_->keptCouplingSeries();
  digest_ = geometryDigest_ ? geometryDigest_() : std::string();
  inFlight_ = true;
  start();
}

void Restart::finalize(double t) {
  if (wentOnAfterLastRecord(t)) write(t);
  // Waits for the last file too, so its failure is still reported.
  settle();
}

void Restart::settle() {
  join();
  // Clearing the flag makes a repeated call harmless: one file is reported or noted once.
  if (!std::exchange(inFlight_, false)) return;
  if (!failure_.empty()) {
    Korvella::getMessageReporter().report(1, std::exchange(failure_, {}));
    return;
  }
  const std::string name = fileName(time_);
  // An earlier time with the same file name has just been overwritten and is no longer held.
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](double time) { return fileName(time) == name; }),
              held_.end());
  held_.push_back(time_);
}

bool Restart::holds(double time) {
  // A file still being written counts only once its outcome is known.
  settle();
  return std::any_of(held_.begin(), held_.end(), [time](double held) { return Korvella::sameRestartTime(held, time); });
}

void Restart::run() {
  const std::string path = fileName(time_);
  const auto write = [this](std::ostream& file) {
    // Every digit: a continued run starts from the very state of this one.
    const int digits = std::numeric_limits<double>::max_digits10;
    file << "#time: " << std::setprecision(digits) << std::setw(25) << time_ << "\n";
    file << "#" << std::setw(18) << "cross section" << std::setw(20) << "A" << std::setw(20)
         << "Q" << std::setw(20) << "Qnum" << "\n";
    for (std::size_t i = 0; i < numElements_; ++i) {
      file << std::setw(19) << grid_.getElement(i).getCrossSection()->getSectionName();
      for (int k = 0; k < 3; ++k) file << std::setw(20) << outputCopy_[3 * i + k];
      file << "\n";
    }
    file << "#end\n";
    if (!digest_.empty())
      file << "#" << korv::geometryDigestKey << " " << digest_ << (readDigest_ != digest_ ? " " + readDigest_ : "")
           << "\n";
    for (const auto& [name, series] : coupled_) {
      file << "#coupling " << name << "\n";
      const char* separator = "";
      for (const double value : Korvella::flattenKeptSeries(series)) {
        file << separator << value;
        separator = " ";
      }
      file << "\n";
    }
    file << std::flush;
  };
  const KORVtools::Replacement result = KORVtools::writeThroughTemporary(path, KORVtools::withChecksum("#", write));
  // The failure is only stored here; settle reports it after the join, on the caller's thread.
  if (result != KORVtools::Replacement::written)
    failure_ = "Restart file '" + path + "' could not be " +
               (result == KORVtools::Replacement::notOpened ? "opened" : "written") +
               ". Program can not continue!";
}

}  // namespace KorvChain
