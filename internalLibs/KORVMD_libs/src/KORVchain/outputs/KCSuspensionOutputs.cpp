/*
 * Writes the suspended load held by the grid's elements and edges as text. OutputSusp prints the
 * start state once in initialize, unless it goes on with an existing file, and then one block of
 * edge rows and element rows per write. The grain classes of the sediment parameters set the
 * columns, so headers and rows have to loop over them in the same order. SuspensionVolume reduces
 * the same state to one total per line.
 */
#include "KORVchain/outputs/KCSuspensionOutputs.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <iomanip>

namespace KorvChain {

namespace {
// A side value of an edge; "unknown" where the edge holds none.
void writeSideValue(std::ostream& out, const std::vector<double>& values, std::size_t c) {
  // The width holds for the next insertion only, so it serves the number or the word alike. An
  // edge with an empty vector prints "unknown" for every class and the columns stay aligned.
  out << std::setw(16);
  if (c < values.size())
    out << values[c];
  else
    out << "unknown";
}
// A new line with the element's cross section (name in the width), distance and total.
void writeElementHead(std::ostream& out, const Element& element, int nameWidth) {
  // The precision of 8 set for the total stays on the stream and also serves the class values the
  // callers append, whereas each width must be set anew.
  const CrossSection& section = *element.getCrossSection();
  out << "\n" << std::setw(nameWidth) << section.getSectionName() << std::setprecision(5)
      << std::setw(9) << section.lCoord_ << std::setprecision(8) << std::setw(19)
      << element.susp_.totalC_;
}
}  // namespace

OutputSusp::OutputSusp(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                       double minWaterDepth, const Korvella::ISedParameters& sedParameters)
    : Output(grid, timeStep, interval, minWaterDepth), sedParameters_(sedParameters) {
  // The start state, its header, is written by initialize.
  const std::string file = path + "Susp.txt";
  // The label must match the text that starts a record in write, since it is how the times in an
  // existing file are found.
  continued_ = openRecords(file_, file, "", {Korvella::labelledTime("Time [s]:"), true}, true);
}

void OutputSusp::initialize(int) {
  // A continued file already has its start state, and a second one would land between its records.
  if (continued_) return;
  std::ostream& out = file_;
  const std::size_t n = sedParameters_.getNumGrainClasses();
  out << "Start State:\ncross section    distance           C" << std::setprecision(8);
  for (std::size_t c = 0; c < n; ++c)
    out << std::setw(10) << sedParameters_.getGrainDiameter(c) << "GrainC";
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    writeElementHead(out, element, 8);
    for (std::size_t c = 0; c < n; ++c) out << std::setw(16) << element.susp_.classC_[c];
  }
  out << "\n\n";
  file_.written();
}

void OutputSusp::write(double) {
  std::ostream& out = file_;
  const std::size_t n = sedParameters_.getNumGrainClasses();
  out << "Time [s]: " << timeStep_.getTime() << " TimeStep [s]: " << timeStep_.getTimeStep()
      << "\n u: " << timeStep_.getLimitingVelocity()
      << " c: " << timeStep_.getLimitingCelerity();
  // There may be no limiting element; the line then ends after the celerity.
  if (const Element* limiting = timeStep_.getLimitingElement())
    out << " Element: " << limiting->getCrossSection()->getSectionName();
  out << "\nEdge_number         Flux_A         Flux_D" << std::setprecision(8);
  // Diameter and label together fill 13 + 5 = 18 characters, the width of the class values in the
  // rows below.
  for (std::size_t c = 0; c < n; ++c)
    out << std::setw(13) << sedParameters_.getGrainDiameter(c) << "FluxA";
  for (std::size_t c = 0; c < n; ++c)
    out << std::setw(13) << sedParameters_.getGrainDiameter(c) << "FluxD";
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    const AdvecDiffEdgeVar& edge = grid_.getEdge(e).advecDiff_;
    out << "\n" << std::setprecision(4) << std::setw(11) << e << std::setprecision(6)
        << std::setw(15) << edge.advectiveSum_ << std::setw(15) << edge.diffusiveSum_;
    // All advective classes come before all diffusive ones, as in the header.
    for (std::size_t c = 0; c < n; ++c) out << std::setw(18) << edge.advectiveValues_[c];
    for (std::size_t c = 0; c < n; ++c) out << std::setw(18) << edge.diffusiveValues_[c];
  }
  out << "\n             section distance                  C" << std::setprecision(8);
  // Four columns per class, each 16 wide like its values, for example 11 for the diameter plus 5
  // for "leftC". The element loop must write concentration, left, right and source in this order.
  for (std::size_t c = 0; c < n; ++c) {
    const double d = sedParameters_.getGrainDiameter(c);
    out << std::setw(10) << d << "GrainC" << std::setw(11) << d << "leftC" << std::setw(10) << d
        << "rightC" << std::setw(10) << d << "source";
  }
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    writeElementHead(out, element, 20);
    for (std::size_t c = 0; c < n; ++c) {
      const double rate = element.susp_.exchangeRates_[c];
      // The comparison fails only for NaN, which is unequal to itself.
      KORV_ASSERT(rate == rate, "KORVchain/outputs/KCSuspensionOutputs",
                  "element->tmpVar_.getSks(g) == element->tmpVar_.getSks(g)");
      out << std::setw(16) << element.susp_.classC_[c];
      // The left value comes from edge 0 and the right one from edge 1, each from the side named
      // in its column.
      writeSideValue(out, element.getEdge(0)->advecDiff_.leftSideC_, c);
      writeSideValue(out, element.getEdge(1)->advecDiff_.rightSideC_, c);
      out << std::setw(16) << rate;
    }
  }
  out << "\n\n";
  file_.written();
}

SuspensionVolume::SuspensionVolume(Grid& grid, TimeStep& timeStep, const std::string& path,
                                   double interval, double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth) {
  // The time has to stay the first number of each line, as leadingTime tells openRecords.
  openRecords(file_, path + "_SuspensionVolume.dat", "// Time_[s]   \tSuspensionVolume_[m3]\n", {Korvella::leadingTime});
}

void SuspensionVolume::write(double) {
  double volume = 0.0;
  // The elements hold volumes, not concentrations, so they add up without a length or area factor.
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    volume += grid_.getElement(i).susp_.suspendedVolume_;
  file_ << std::setprecision(6) << timeStep_.getTime() << "   \t" << std::setprecision(10)
        << volume << "\n";
  file_.written();
}

}  // namespace KorvChain
