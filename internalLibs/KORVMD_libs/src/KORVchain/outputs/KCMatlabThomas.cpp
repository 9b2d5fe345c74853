/*
 * Writes the state of a river chain as text blocks, one row per element, formatted directly in the
 * calling thread. initialize builds the header and decides on an opening block; after that
 * writeIfDue compares the time step's clock with nextOutputTime_ and moves that time on after each
 * block. Whether a row has soil columns depends on the middle soil of the first element, asked in
 * the same way for the header and for each block, so that both follow one choice.
 */
#include "KORVcore/ResultTimes.h"
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCMatlabOutputs.h"
#include "KORVcore/ThetaCritical.h"

#include <iomanip>
#include <sstream>

namespace KorvChain {

namespace {

// The soil description in the middle of the cross section's list; none without soils.
const SoilDescription* middleSoil(CrossSection& section) {
  // Integer division picks index 2 of 4 or 5 soils and index 0 of a single one, so the index is in
  // range for a list that is not empty.
  if (section.getNumSoils() == 0) return nullptr;
  return &section.getSoil(section.getNumSoils() / 2);
}

// The element's critical Shields value (of its first grain class; the classes share it unless a
// Shields curve gives each its own), -1 without one.
double criticalShields(const Element& element) {
  const Korvella::ThetaCritical* critical = element.sediment_.thetaCritical_;
  return critical != nullptr && !critical->getValues().empty() ? critical->getValue(0) : -1.0;
}

// Gives 0 when the soil or its control volume is missing, so that the loops over the fractions
// write nothing.
std::size_t fractionCount(const SoilDescription* soil) {
  return soil && soil->controlVolume_ ? soil->controlVolume_->getMixture().size() : 0;
}

}  // namespace

MatlabThomas::MatlabThomas(Grid& grid, TimeStep& timeStep, const std::string& path,
                           double interval, double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth), path_(path + "Mat.dat") {}

void MatlabThomas::initialize(int) {
  std::ostringstream header;
  header << "TITLE = \" Profile \" \n";
  header << "VARIABLES = \"time \",\"distance \", \"talweg\", \"left dike\", \"right dike\",  "
           "\"mean Bottom Level\", \"WSE\", \"energy line\", \"A\", \"Q\", \"C\", \"Qs\" , "
           "\"Tau\" , \"theta_crit\" ";
  const SoilDescription* soil =
      grid_.getNumElements() > 0 ? middleSoil(*grid_.getElement(0).getCrossSection()) : nullptr;
  // With 2 fractions the header gains 6 columns: beta0, beta1, betasub0, betasub1 and the two
  // sublayer columns. write has to put out its values in this order.
  if (soil != nullptr) {
    const std::size_t count = fractionCount(soil);
    for (std::size_t k = 0; k < count; ++k) header << ", \"beta" << k << "\"";
    for (std::size_t k = 0; k < count; ++k) header << ", \"betasub" << k << "\"";
    header << ", \"sublayer thick\", \"nb sublayers\"";
  }
  header << "\n";
  if (!openRecords(file_, path_, header.str(), {Korvella::leadingTime})) record(0.0);
  // The due time moves on here even when no opening block was written, since the start counts as
  // an output time either way.
  nextOutputTime_ = Korvella::nextOutputTime(nextOutputTime_, interval_);
}

void MatlabThomas::writeIfDue() {
  // At most one block per call. Its rows carry the time the step really reached: with 20 due and a
  // step ending at 23 they say 23.
  if (timeStep_.getTime() < nextOutputTime_) return;
  record(0.0);
  nextOutputTime_ = Korvella::nextOutputTime(nextOutputTime_, interval_);
}

void MatlabThomas::write(double) {
  // Decided once for the whole block. A later element without a soil of its own then has a
  // fraction count of 0 and still writes the two closing sublayer columns, as -1.
  const bool soils = grid_.getNumElements() > 0 &&
                     middleSoil(*grid_.getElement(0).getCrossSection()) != nullptr;
  std::ostream& out = file_;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    CrossSection& section = *element.getCrossSection();
    const Tables& tables = section.getTables();
    const double a = element.consVar_.area_;
    const double q = element.consVar_.discharge_;
    const double level = tables.waterLevel_;
    const double energy = energyLine(level, section.getGroundLevel(), a, q, minWaterDepth_);
    // Bed load is kept on the edges; the row takes their plain mean wherever the cross section
    // lies between them, so 0.2 and 0.4 give 0.3.
    const double qs =
        0.5 * (element.getEdge(0)->sediment_.total_ + element.getEdge(1)->sediment_.total_);
    // The precision is set to 8 again for each row because the last columns of the previous one
    // may have left it at 6.
    out << std::setprecision(8) << std::setw(12) << timeStep_.getTime() << std::setw(12)
        << section.lCoord_ << std::setw(18) << section.getGroundLevel() << std::setw(16)
        << section.getLeftDike().z << std::setw(16) << section.getRightDike().z << std::setw(16)
        << section.getMeanBottomSlicesLevel() << std::setw(18) << level << std::setw(18)
        << energy << std::setw(18) << a << std::setw(18) << q << std::setw(18)
        << element.susp_.totalC_ << std::setw(18) << qs << std::setprecision(6) << std::setw(16)
        << bedShearStress(tables.flowArea_, tables.wettedPerimeter_, tables.conveyance_, q)
        << std::setw(16) << criticalShields(element);
    if (soils) {
      const SoilDescription* soil = middleSoil(section);
      const std::size_t count = fractionCount(soil);
      out << std::setprecision(8);
      for (std::size_t k = 0; k < count; ++k)
        out << std::setw(18) << soil->controlVolume_->getMixture()[k];
      if (soil != nullptr && !soil->layers_.empty()) {
        const Korvella::SoilLayer& top = *soil->layers_.front();
        // The row needs count values here whatever the top layer holds, so classes missing from
        // its mixture are written as 0.
        for (std::size_t k = 0; k < count; ++k)
          out << std::setw(18) << (k < top.getMixture().size() ? top.getMixture()[k] : 0.0);
        // The thickness is the distance from the control volume's lower boundary to the layer's
        // value: 401.5 and 400.0 give 1.5.
        out << std::setw(16) << soil->controlVolume_->getLowerBoundary() - top.getValue()
            << std::setw(16) << static_cast<double>(soil->layers_.size());
      } else {
        // Without layers, -1 fills the same number of columns, which keeps the row as long as one
        // with layers.
        out << std::setprecision(6);
        for (std::size_t k = 0; k < count; ++k) out << std::setw(18) << -1;
        out << std::setw(16) << -1 << std::setw(16) << -1;
      }
    }
    out << "\n";
  }
  file_.written();
}

}  // namespace KorvChain
