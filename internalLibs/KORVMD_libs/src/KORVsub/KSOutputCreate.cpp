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

// The node index of the plane along its normal axis, within 0..n (an error otherwise).
unsigned planeIndexOf(const KORVparse::IRspecoutSub& block, const std::string& label,
                      const Lattice3DQ15& lattice, const CutPlane& plane) {
  const unsigned cells = lattice.getCells(plane.normalAxis());
  const double h = lattice.getCellSize();
  const double index = Output::roundHalfUp(block.cut_plane_position / h);
  if (index >= 0.0 && index <= cells) return static_cast<unsigned>(index);
  const char* axis[3] = {"x", "y", "z"};
  Korvella::getMessageReporter().report(
      1, label + ": the cut plane '" + plane.suffix() + "' at cut_plane_position = " +
             KORVtools::toString(block.cut_plane_position) + " lies outside the lattice, which " +
             "runs from 0 to " + KORVtools::toString(cells * h) + " along " +
             axis[plane.normalAxis()] + ". Please correct the input.");
  return index < 0.0 ? 0 : cells;
}

}  // namespace

std::unique_ptr<Output> Output::create(const KORVparse::IRspecoutSub& block,
                                       const std::string& label, double startTime,
                                       const Lattice3DQ15& lattice, const FlowVariables& flow,
                                       const DistributionFunctions& distributions,
                                       const std::string& name) {
  std::vector<int> quantities;
  for (const std::string& value : block.values)
    quantities.push_back(OutputData::getQuantityIndex(value));
  const int orientation = block.getCutPlaneIndex();
  if (orientation == 2 && block.type == "seepage_line")
    Korvella::getMessageReporter().report(
        1, label + ": Invalid cut plane was specified for seepage_line-output. Please correct "
                   "the input.");
  const unsigned planeIndex = planeIndexOf(block, label, lattice, CutPlane(orientation, 0));
  const std::string& directory = Korvella::getSettings().workingDirectory;
  if (block.format == "ascii")
    return std::make_unique<OutputASCII>(
        lattice, flow, distributions, block.output_time_step, startTime, directory, name,
        quantities, orientation, planeIndex,
        std::array<double, 3>{block.cut_line_position_x, block.cut_line_position_y,
                              block.cut_line_position_z});
  if (block.format == "qgis")
    return std::make_unique<OutputSMS>(lattice, flow, distributions, block.output_time_step,
                                       startTime, directory, name, quantities, orientation,
                                       planeIndex);
  if (block.format == "tecplot")
    return std::make_unique<OutputTecplot>(lattice, flow, distributions, block.output_time_step,
                                           startTime, directory, name, quantities, orientation,
                                           planeIndex);
  Korvella::getMessageReporter().report(1, "Unknown KORVsub output format: " + block.format);
  return nullptr;
}

}  // namespace KORVsub
