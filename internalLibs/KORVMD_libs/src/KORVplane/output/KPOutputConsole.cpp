/*
 * Prints a block of boundary flows on a stream at the output interval. writeIfDue builds the
 * block, writes it in one go, and then stores the booked volumes and the time, from which the next
 * block derives its mean sediment transport. keptState and takeUpState carry the same numbers, so
 * a continued run averages from the last block printed before it. The lists per boundary all share
 * the index k of boundaries_.names.
 */
#include "KORVplane/output/KPOutputConsole.h"

#include "KORVcore/MessageReporter.h"

#include <cmath>
#include <sstream>

namespace KorvPlane {

OutputConsole::OutputConsole(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                             std::string subDomainName,
                             const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
                             const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries,
                             std::ostream& stream)
    : Output2(grid, bedloadGrid, nullptr, startTime, interval, 0.0, std::move(subDomainName), ""),
      boundaries_(hydraulicBoundaries, sedimentBoundaries),
      stream_(stream) {}

void OutputConsole::initialize(const OutputTime& time) { nextOutputTime_ = time.time; }

// next output time, printed flag, the last block's time, then its booked volume per boundary
std::vector<double> OutputConsole::keptState() {
  std::vector<double> state{nextOutputTime_, printed_ ? 1.0 : 0.0, printedTime_};
  // The length depends only on the number of boundaries, 5 for two of them, with zeros until a
  // block has been printed.
  state.resize(3 + boundaries_.names.size(), 0.0);
  for (std::size_t k = 0; k < printedVolumes_.size() && k < boundaries_.names.size(); ++k) state[3 + k] = printedVolumes_[k];
  return state;
}

bool OutputConsole::takeUpState(const std::vector<double>& state) {
  // A state for another number of boundaries is refused before any member is changed.
  if (state.size() != 3 + boundaries_.names.size()) return false;
  nextOutputTime_ = state[0];
  printed_ = state[1] != 0.0;
  printedTime_ = state[2];
  printedVolumes_.assign(state.begin() + 3, state.end());
  return true;
}

void OutputConsole::writeIfDue(const OutputTime& time) {
  if (!takeDue(time.time)) return;
  // Precision and notation are set on this local stream, so stream_ keeps its own format.
  std::ostringstream block;
  block.precision(6);
  block << std::scientific;
  // The scheme's step, not the one an output time cut short.
  const double step = time.schemeStep > 0.0 ? time.schemeStep : time.step;
  block << "TIME =  " << time.time << "\t" << "hyd. Time Step =   " << step << " "
        << "(SD: " << subDomainName_ << ")\n";
  for (std::size_t k = 0; k < boundaries_.names.size(); ++k) {
    const std::string number = "[" + std::to_string(k + 1) + "]";
    // Either reading may be null; a boundary with both prints its two lines under the same number.
    const HydraulicBoundaryReading* hydraulic = boundaries_.hydraulic[k];
    if (hydraulic != nullptr && hydraulic->hasDischarge()) {
      const bool in = hydraulic->isInflow();
      block << " Q" << (in ? "in" : "out") << number << (in ? " " : "") << "     = "
            << hydraulic->getSignedDischarge() << " [m3/s] (" << hydraulic->getFirstEdgeStringName() << ")\n";
    }
    const SedimentBoundaryReading* sediment = boundaries_.sediment[k];
    if (sediment != nullptr) {
      const bool in = sediment->isInflow();
      // What the balance booked since the last block, over the time since.
      const double transport = printed_ && time.time > printedTime_
                                   ? (sediment->getBookedVolume() - printedVolumes_[k]) / (time.time - printedTime_)
                                   : sediment->getTotalTransport();
      // The sign is dropped and the label tells the direction. With 2 m3 booked at 100 s and 5 m3
      // at 400 s, the line shows 3 / 300 = 0.01 m3/s.
      block << " Qsed_" << (in ? "in" : "out") << number << (in ? " " : "") << " = " << std::fabs(transport)
            << " [m3/s] (" << sediment->getEdgeStringName() << ")\n";
    }
  }
  stream_ << block.str() << std::flush;
  // Replaced only after the block is complete, since the loop above still needs the volumes of the
  // previous one.
  printedVolumes_.assign(boundaries_.names.size(), 0.0);
  for (std::size_t k = 0; k < boundaries_.names.size(); ++k) printedVolumes_[k] = boundaries_.bookedVolume(k, 0);
  printedTime_ = time.time;
  printed_ = true;
  // Reached only when a block was printed, so these reports follow the console interval and not
  // the steps.
  Korvella::getMessageReporter().reportRepeatedWarnings();
}

}  // namespace KorvPlane
