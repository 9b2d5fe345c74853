/*
 * Integrates bed-load volumes over the run and prints them as a balance along the river chain.
 * accumulate adds one time step to three running sums: the inflow over the upstream edge and, per
 * element, the volume from sources and the transport capacity. write takes these sums and the
 * elements' cumulative volume changes and carries the balance from element to element, so the
 * order of the elements matters. keptSeries and takeUpSeries move the sums through a restart.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCSedimentOutputs.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace KorvChain {

TransportDiagramm::TransportDiagramm(Grid& grid, TimeStep& timeStep, const std::string& path,
                                     double interval, double minWaterDepth, double porosity)
    : Output(grid, timeStep, interval, minWaterDepth), porosity_(porosity) {
  Korvella::getMessageReporter().report(3, "Constructor of Trsp Diagramm START");
  std::string header;
  for (const char* line :
       {"// Transport Diagram",
        "// These diagrams show the cumulative transport of material in m3 for every element "
        "from beginning until the given times",
        "// after the Volume-Difference Method from Bezzola.",
        "// Further, the time integrated total transport capacity [m3 exkl. porosity] is given "
        "for each cross section.",
        "// Note: External Sources are considered as they are defined within the input files.",
        "//       There may occur errors when having negative external sources in combination "
        "with a fixed bed which is reached. ",
        "// The columns are labeled as: ",
        "// Section Name | Lenght Coordinate | transported volume in [m3] between this section "
        "and the next one. | integrated external Sources [m3] | total transported Volume [m3] | "
        "total transport capacity [m3]",
        "//   Time     - "})
    header += std::string(line) + "\n";
  // A block: its time alone on a line, a line per element (which begins with its cross
  // section's name, perhaps a number) and an empty line.
  openRecords(file_, path + "TransportDiagramm.txt", header, {Korvella::loneTime, true});
}

void TransportDiagramm::accumulate() {
  const std::size_t n = grid_.getNumElements();
  // The first step sizes the sums. After a restart takeUpSeries has already filled them with one
  // entry per element, so this branch is passed over and the volumes go on from the values taken
  // up.
  if (sourceVolumes_.size() != n) {
    sourceVolumes_.assign(n, 0.0);
    capacityVolumes_.assign(n, 0.0);
  }
  const double dt = timeStep_.getTimeStep();
  // The inflow is the bed load over the upstream edge; suspended load is not counted.
  inflowVolume_ += dt * grid_.getElement(0).getEdge(0)->sediment_.total_;
  for (std::size_t i = 0; i < n; ++i) {
    Element& element = grid_.getElement(i);
    // The source is a rate per bed area, so length times active bed-load width times dt makes a
    // volume of it: 100 m, 20 m and 10 s at 1e-5 m/s give 0.2 m3.
    sourceVolumes_[i] += element.length_ * element.sediment_.sourceTotal_ *
                         element.getCrossSection()->getActiveBedloadWidth() * dt;
    capacityVolumes_[i] += dt * element.sediment_.totalCapacity_;
  }
}

// What leaves an element is what entered it plus what its bed lost, so both volumes are carried on
// from row to row. With an inflow of 5, a porosity of 0.4, a volume change of -10 and a source
// volume of 2, the first row shows 11 transported and 13 in total; a change of +5 without source
// then gives 8 and 10.
void TransportDiagramm::write(double) {
  file_.precision(6);
  file_ << timeStep_.getTime() << "\n";
  double transported = inflowVolume_;
  double total = inflowVolume_;
  // The second bound covers a write before the first accumulate: the block then has its time and
  // no rows.
  for (std::size_t i = 0; i < grid_.getNumElements() && i < sourceVolumes_.size(); ++i) {
    Element& element = grid_.getElement(i);
    // A falling bed has a negative volume change, so the sign turns erosion into a gain; the
    // factor leaves out the pores, as the inflow is solid volume.
    const double eroded = -(1.0 - porosity_) * element.tmpVar_.cumulativeVolumeChange_;
    transported += eroded;
    total += eroded + sourceVolumes_[i];
    const CrossSection& section = *element.getCrossSection();
    file_ << section.getSectionName() << "\t" << section.lCoord_ << "\t" << transported << "\t"
          << sourceVolumes_[i] << "\t" << total << "\t" << capacityVolumes_[i] << "\n";
  }
  file_ << "\n";
  file_.written();
}

// Three tables in fixed order: the inflow as the single row (0, volume), then the source and the
// capacity volumes by element index. takeUpSeries reads them by these positions.
Korvella::KeptSeries TransportDiagramm::keptSeries() const {
  if (sourceVolumes_.empty()) return {};  // nothing integrated yet
  return {{{0.0, inflowVolume_}}, Korvella::indexedRows(sourceVolumes_), Korvella::indexedRows(capacityVolumes_)};
}

void TransportDiagramm::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  const std::size_t n = grid_.getNumElements();
  // The shape is checked in full before a member changes; the order of the conditions also keeps
  // the indexing within the tables that exist.
  const bool fits = series.size() == 3 && series[0].size() == 1 && series[0][0].size() == 2 &&
                    series[1].size() == n && series[2].size() == n;
  if (!fits)
    korv::fail("The restart '" + source + "' holds the transport diagram of " +
               std::to_string(series.size() > 1 ? series[1].size() : 0) + " elements, but its river chain has " +
               std::to_string(n) + ": the run continued from it is another model.");
  inflowVolume_ = series[0][0][1];
  sourceVolumes_ = Korvella::indexedValues(series[1]);
  capacityVolumes_ = Korvella::indexedValues(series[2]);
}

}  // namespace KorvChain
