/*
 * Sums the deposited volume and the volume under the bed profiles over all elements and appends
 * them as one line per write. The change of the bed volume is taken against a reference, which the
 * first write sets unless takeUpSeries has put in that of an earlier run before. keptSeries hands
 * the same reference on to the restarts.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCSedimentOutputs.h"

namespace KorvChain {

namespace {
// The area between the bed profile and level 0.
double structureArea(CrossSection& section) {
  // Each slice counts as a rectangle, and a bed below level 0 counts negative: widths 2 and 3 at
  // mean levels 1.5 and -1 give 3 - 3 = 0.
  double area = 0.0;
  for (std::size_t j = 0; j < section.getNumSlices(); ++j) {
    const CrossSectionSlice& slice = section.getSlice(j);
    area += slice.width_ * slice.getMeanBottomElevation();
  }
  return area;
}
}  // namespace

SedVolume::SedVolume(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                     double minWaterDepth, double porosity)
    : Output(grid, timeStep, interval, minWaterDepth), porosity_(porosity) {
  openRecords(file_, path + "_SedimentVolume.dat",
              "// Time_[s]   \tDepositionVolume_[m3]   \tSedimentVolume_[m3]   \tStructureVolume_[m3]"
              "   \tDeltaStructure_[m3]\n",
              {Korvella::leadingTime});
}

void SedVolume::write(double) {
  double deposition = 0.0;
  double structure = 0.0;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    Element& element = grid_.getElement(i);
    deposition += element.tmpVar_.cumulativeVolumeChange_;
    structure += element.length_ * structureArea(*element.getCrossSection());
  }
  // -1.0 marks a reference not yet set. Deposition accumulated before the first write is taken
  // out, so a structure of 1000 with a deposition of 20 sets 980 and prints a change of 20.
  if (referenceStructureVolume_ == -1.0) referenceStructureVolume_ = structure - deposition;
  file_.precision(6);
  file_ << timeStep_.getTime();
  file_.precision(10);
  // The second volume is the solids without pores: a deposition of 10 at porosity 0.4 gives 6.
  file_ << "   \t" << deposition << "   \t" << (1.0 - porosity_) * deposition << "   \t"
        << structure << "   \t" << structure - referenceStructureVolume_ << "\n";
  file_.written();
}

Korvella::KeptSeries SedVolume::keptSeries() const {
  // Before the first write the series stays empty, so the marker never enters a restart as a
  // volume.
  if (referenceStructureVolume_ == -1.0) return {};
  return keptNumber(referenceStructureVolume_);
}

void SedVolume::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  referenceStructureVolume_ = takenUpNumber(series, source, "the reference of the sediment volumes");
}

}  // namespace KorvChain
