/*
 * Turns one IRspecoutSub block into the output object for its format. The plane's position is
 * rounded to a node index, a cut line's positions are shifted to the lattice's origin, and both
 * are checked against the lattice's extent. Errors go to the message reporter at level 1, yet each
 * helper still returns a value, so create can carry on if the reporter returns. The ascii and qgis
 * cuts also receive a place text, which enters their file names only once
 * OutputCut::namePlacesOfSharedFiles picks them; the tecplot output leaves create without one.
 */
#include "KORVsub/KSOutput.h"
#include "KORVsub/KSOutputCut.h"
#include "KORVsub/KSOutputSMS.h"
#include "KORVsub/KSOutputTecplot.h"

#include "KORVparse/subsurface/IRspecoutSub.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

namespace KORVsub {

namespace {

const char* const axisNames[3] = {"x", "y", "z"};

// "from a to b along x" in the coordinates of the BOUNDARY ranges: the reference coordinate
// plus the distance along the lattice's axis.
std::string span(const Lattice3DQ15& lattice, int axis, double from, double to) {
  const double origin = lattice.getReference()[static_cast<std::size_t>(axis)];
  return "from " + KORVtools::toString(origin + from) + " to " + KORVtools::toString(origin + to) +
         " along " + axisNames[axis];
}

// The node index of the plane along its normal axis, within 0..n (an error otherwise).
unsigned planeIndexOf(const KORVparse::IRspecoutSub& block, const std::string& label,
                      const Lattice3DQ15& lattice, const CutPlane& plane) {
  const int axis = plane.normalAxis();
  const unsigned cells = lattice.getCells(axis);
  const double h = lattice.getCellSize();
  // With a reference of 10, cells of 0.5 and a position of 11.3 the quotient is 2.6, which rounds
  // to node 3.
  const double index = Output::roundHalfUp(
      (block.cut_plane_position - lattice.getReference()[static_cast<std::size_t>(axis)]) / h);
  // The range test runs on the double, before the cast, because converting a negative or too large
  // double to unsigned is undefined. A NaN fails both comparisons and so takes the error path.
  if (index >= 0.0 && index <= cells) return static_cast<unsigned>(index);
  Korvella::getMessageReporter().report(
      1, label + ": the cut plane '" + plane.suffix() + "' at cut_plane_position = " +
             KORVtools::toString(block.cut_plane_position) + " lies outside the lattice, which " +
             "runs " + span(lattice, axis, 0.0, cells * h) + ". Please correct the input.");
  // When the run goes on after the report, the index is clamped to the nearer end of the lattice,
  // so it stays within 0..cells.
  return index < 0.0 ? 0 : cells;
}

// The cut line's positions from the lattice's origin. A line takes the first soil node at or
// past its position: one before the lattice or past its last soil node is an error.
std::array<double, 3> cutLineOf(const KORVparse::IRspecoutSub& block, const std::string& label,
                                const Lattice3DQ15& lattice) {
  const double given[3] = {block.cut_line_position_x, block.cut_line_position_y,
                           block.cut_line_position_z};
  const char* const tags[3] = {"cut_line_position_x", "cut_line_position_y",
                               "cut_line_position_z"};
  const double h = lattice.getCellSize();
  std::array<double, 3> local{};
  for (int axis = 0; axis < 3; ++axis) {
    local[axis] = given[axis];
    // An unset position must stay unshifted, since OutputASCII compares it with unsetPosition
    // again. The negated test sends a NaN the same way, and OutputASCII also reads that as unset.
    if (!(given[axis] > OutputASCII::unsetPosition)) continue;
    local[axis] = given[axis] - lattice.getReference()[static_cast<std::size_t>(axis)];
    const unsigned cells = lattice.getCells(axis);
    // Soil nodes run from 1 to cells - 1, so 11 cells of 0.1 put the last one at 1.0. The guard
    // keeps the distance from turning negative for a lattice without cells.
    const double lastSoil = (cells < 2 ? 0.0 : cells - 1.0) * h;
    // The slack of a billionth of a cell absorbs the rounding of the subtraction above and matches
    // the one in firstNodeAtOrPast. A position between 0 and the first soil node is accepted,
    // because that search moves it up to node 1.
    if (local[axis] >= -1e-9 * h && local[axis] <= lastSoil + 1e-9 * h) continue;
    Korvella::getMessageReporter().report(
        1, label + ": the cut line at " + tags[axis] + " = " + KORVtools::toString(given[axis]) +
               " lies outside the lattice's soil nodes, which run " +
               span(lattice, axis, h, lastSoil) + " (the lattice " +
               span(lattice, axis, 0.0, cells * h) + "). Please correct the input.");
  }
  return local;
}

// Where the cut lies, for names that tell its files from another's: the plane's normal axis
// and position, then a line's given positions ("_y0.5", "_y0.5_z0.2").
std::string placeOf(const KORVparse::IRspecoutSub& block, const CutPlane& plane) {
  // The position as given goes into the name, not the node index: cuts at 0.5 and 0.52 may round
  // to the same node and still need different names.
  std::string place = std::string("_") + axisNames[plane.normalAxis()] +
                      KORVtools::toString(block.cut_plane_position);
  const double line[3] = {block.cut_line_position_x, block.cut_line_position_y,
                          block.cut_line_position_z};
  for (int axis = 0; axis < 3; ++axis)
    if (line[axis] > OutputASCII::unsetPosition)
      place += std::string("_") + axisNames[axis] + KORVtools::toString(line[axis]);
  return place;
}

}  // namespace

std::unique_ptr<Output> Output::create(const KORVparse::IRspecoutSub& block,
                                       const std::string& label, double startTime,
                                       const Lattice3DQ15& lattice, const FlowVariables& flow,
                                       const DistributionFunctions& distributions,
                                       const std::string& name) {
  std::vector<int> quantities;
  // The order of the block's values is kept, since the outputs write their quantities in this
  // order. An unknown name has been reported and counts as hlb from here on.
  for (const std::string& value : block.values)
    quantities.push_back(OutputData::getQuantityIndex(value));
  const int orientation = block.getCutPlaneIndex();
  if (orientation == 2 && block.type == "seepage_line")
    Korvella::getMessageReporter().report(
        1, label + ": Invalid cut plane was specified for seepage_line-output. Please correct "
                   "the input.");
  // The plane index is not known yet, so a placeholder 0 is passed; planeIndexOf uses only the
  // normal axis and the suffix, which depend on the orientation alone.
  const unsigned planeIndex = planeIndexOf(block, label, lattice, CutPlane(orientation, 0));
  const std::string& directory = Korvella::getSettings().workingDirectory;
  std::unique_ptr<OutputCut> cut;
  // Only this format takes a cut line, so the line's positions are checked in this branch and
  // nowhere else.
  if (block.format == "ascii")
    cut = std::make_unique<OutputASCII>(lattice, flow, distributions, block.output_time_step,
                                        startTime, directory, name, quantities, orientation,
                                        planeIndex, cutLineOf(block, label, lattice));
  else if (block.format == "qgis")
    cut = std::make_unique<OutputSMS>(lattice, flow, distributions, block.output_time_step,
                                      startTime, directory, name, quantities, orientation,
                                      planeIndex);
  if (cut) {
    cut->setPlace(placeOf(block, CutPlane(orientation, planeIndex)));
    return cut;
  }
  if (block.format == "tecplot")
    return std::make_unique<OutputTecplot>(lattice, flow, distributions, block.output_time_step,
                                           startTime, directory, name, quantities, orientation,
                                           planeIndex);
  // An unknown format ends in a null pointer if the reporter returns, so the caller has to test
  // the result.
  Korvella::getMessageReporter().report(1, "Unknown KORVsub output format: " + block.format);
  return nullptr;
}

}  // namespace KORVsub
