/*
 * Writes one text block of edge fluxes per output time, with the formatting done on a worker
 * thread. write waits for the previous block, copies the time and the edge values into members and
 * starts run, which takes its numbers from those copies alone. The join before time_ and
 * edgeOutputs_ change keeps the two threads from using them at once, so it must stay ahead of both
 * assignments.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCMatlabOutputs.h"

#include <iomanip>
#include <sstream>

namespace KorvChain {

MatlabFlux::MatlabFlux(Grid& grid, TimeStep& timeStep, const std::string& path,
                       double interval, double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth), path_(path + "MatFlux.dat") {}

void MatlabFlux::initialize(int) {
  std::ostringstream header;
  header << "TITLE = \" Profile \" \n";
  header << "VARIABLES = \"Zone = T\", \"edgeNumber \", \"Q\", \"Q2/A\", \"sedimentFlux\"";
  CrossSection* first =
      grid_.getNumElements() > 0 ? grid_.getElement(0).getCrossSection() : nullptr;
  if (first != nullptr && first->getNumSlices() > 0) {
    // The number of Qb columns comes from the first slice of the first element alone; without a
    // soil there it is 0, and the two suspended-flux columns still follow.
    const auto* soil = first->getSlice(0).soil_;
    const std::size_t classes = soil != nullptr ? soil->getBedloadMixture().size() : 0;
    for (std::size_t k = 0; k < classes; ++k) header << ", \"Qb class" << k << "\"";
    header << ", \"Susp Flux tot advect\", \"Susp Flux tot diff\"";
  }
  header << "\n";
  // Every block ends with an empty line.
  openRecords(file_, path_, header.str(), {Korvella::leadingTime, true});
}

void MatlabFlux::write(double) {
  join();
  time_ = timeStep_.getTime();
  copyEdgeRecords(grid_, edgeOutputs_);
  start();
}

void MatlabFlux::finalize(double t) {
  // The join comes after the possible last record, so that a block still being written reaches the
  // file before it closes.
  if (wentOnAfterLastRecord(t)) record(t);
  join();
  file_.close();
}

void MatlabFlux::run() {
  std::ostream& out = file_;
  for (const EdgeOutputRecord& edge : edgeOutputs_) {
    // setprecision stays in force on the stream, so each row raises it to 15 for the time and sets
    // it back to 6 for the fluxes. setw holds for the next value only, and the explicit blanks
    // keep apart values that fill their width.
    out << std::setprecision(15) << std::setw(10) << time_ << std::setw(10) << edge.number << " "
        << std::setprecision(6) << std::setw(14) << edge.massFlux << " " << std::setw(14)
        << edge.momentumFlux << " " << std::setw(17) << edge.bedloadFlux << " ";
    for (double flux : edge.fluxL) out << std::setw(17) << flux << " ";
    out << std::setw(18) << edge.advectiveSuspFlux << " " << std::setw(20)
        << edge.diffusiveSuspFlux << "\n";
  }
  out << "\n";
  file_.written();
}

}  // namespace KorvChain
