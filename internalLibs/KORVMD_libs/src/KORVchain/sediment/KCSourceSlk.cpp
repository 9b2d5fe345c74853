/*
 * Delivers the lateral bed-load rate of an element class by class and logs it to text files. A
 * discharge source splits its series value by a mixture and limits withdrawals by the bed's
 * content, while a bed-load function source looks its rate up from the lateral discharge. Both
 * advance their clock only when asked for class 0, so each step must ask for that class exactly
 * once. The volume that writeVolumes prints comes from the caller through addVolume.
 */
#include "KORVchain/sediment/KCSourceSlk.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace KorvChain {

void openVolumeFile(CountedLines& file, const std::string& name, const std::string& header, int width,
                    const SourceClock& clock) {
  // The name comes from a cross section's name: it must stay in the working directory.
  if (!KORVtools::isPlainFileNamePart(name)) {
    Korvella::getMessageReporter().report(
        1, "The sediment source file name '" + name +
               "' is made from a cross section name with '/', '\\' or '..'; rename the cross "
               "section.");
    // The file stays unopened, which the writers below allow for by testing isOpen first.
    return;
  }
  std::ostringstream line;
  line << std::setw(20) << "Time [s]" << std::setw(width) << header;
  if (!file.openBy(clock.openFile, Korvella::resolvePath(name, Korvella::getSettings().workingDirectory), line.str()))
    Korvella::getMessageReporter().report(1, "The sediment source file '" + name +
                                                 "' cannot be opened for writing.");
}

DischargeSource::DischargeSource(const Korvella::BoundarySerie* serie,
                                 const Korvella::GrainMixture* mixture,
                                 const SedParameters& parameters, bool erodeBelowFixedBed,
                                 const SourceClock& clock, const std::string& sectionName,
                                 bool printVolumes)
    : serie_(serie), mixture_(mixture), parameters_(parameters),
      erodeBelowFixedBed_(erodeBelowFixedBed) {
  clock_ = lastOutput_ = clock.startTime;
  interval_ = clock.outputInterval;
  if (printVolumes)
    openVolumeFile(file_, "source_sediment_discharge_" + sectionName + ".txt",
                   "Integrated sediment discharge volume [m3]", 40, clock);
}

double DischargeSource::getSource(std::size_t classIndex, double, Element& element, double dt,
                                  double phi, bool) {
  KORV_ASSERT(serie_ != nullptr, "KORVchain/sediment/KCSourceSlk", "DTSeries_ != nullptr");
  KORV_ASSERT(mixture_ != nullptr, "KORVchain/sediment/KCSourceSlk", "mixture_ != nullptr");
  // getSource runs once per class, so advancing on every call would count dt several times in a
  // step.
  if (classIndex == 0) clock_ += dt;
  const double value = serie_->getNewValue();
  const double fraction = (*mixture_)[classIndex];
  // Supply needs no limit; only a withdrawal has to look at the bed.
  if (value >= 0.0) return value * fraction;
  CrossSection& section = *element.getCrossSection();
  if (section.getBedloadSoils().size() > 1) {
    Korvella::getMessageReporter().report(
        1, "A negative sediment source (SLK) is not supported for simulations with multiple "
           "bottom soils. Please correct the input data.");
    return 0.0;
  }
  if (section.getBedloadSoils().empty()) return 0.0;
  const SoilDescription& soil = *section.getBedloadSoils().front();
  const Korvella::BedloadContrVol& volume = *soil.controlVolume_;
  const double length = element.length_;
  // The sink takes at most what lies in the bed, net of pores (1 - porosity).
  const double solid = parameters_.getOneMinusPorosity() * (1.0 - phi);
  if (parameters_.getNumGrainClasses() > 1) {
    // A withdrawal is split by what the control volume contains, not by the source's own mixture.
    const double f = volume.getMixture()[classIndex];
    if (erodeBelowFixedBed_ && volume.isConstant() &&
        parameters_.controlVolumeThickness_ > volume.getThickness())
      return value * f;
    // Both terms are negative, so max picks the smaller withdrawal. With value -0.01, f 0.5,
    // thickness 0.1, weight 10, length 100, solid 0.54 and dt 10000, the demand is -0.005 but the
    // bed allows only -0.0027, which is returned.
    return std::max(value * f, -f * volume.getThickness() * soil.getWeight() * length * solid / dt);
  }
  if (erodeBelowFixedBed_) return value;
  // With a single class the stock reaches down to the bottom of the lowest layer. The inner max
  // keeps it from going negative when the bed lies below that level, which would otherwise turn
  // the sink into a supply.
  const double available =
      std::max(0.0, (soil.bedLevel_ - soil.getLowestLayerBottom()) * soil.getWeight() * length *
                        solid) /
      dt;
  return std::max(value, -available);
}

// The order must match keptState. A list of another length is rejected before any member changes.
bool SourceSlk::takeUpState(const std::vector<double>& state) {
  if (state.size() != 3) return false;
  volume_ = state[0];
  clock_ = state[1];
  lastOutput_ = state[2];
  return true;
}

void SourceSlk::writeVolumes() {
  if (!file_.isOpen() || clock_ <= lastOutput_ + interval_) return;
  file_.stream() << std::setw(20) << std::setprecision(4) << clock_ << std::setw(40)
                 << std::setprecision(10) << volume_ << '\n';
  file_.written();
  // Moves on by one interval and not to the clock, so the output times do not drift. Starting at 0
  // with interval 600 and steps of 250, lines appear at 750 and then at 1250, the first time past
  // 1200.
  lastOutput_ += interval_;
}

BedLoadFunctionSource::BedLoadFunctionSource(Korvella::BoundarySerie* function,
                                             const Korvella::GrainMixture* mixture,
                                             const LateralSourceTime* lateralSource,
                                             const SourceClock& clock,
                                             const std::string& sectionName)
    : function_(function), mixture_(mixture), lateralSource_(lateralSource) {
  clock_ = clock.startTime;
  openVolumeFile(file_, sectionName + "Source.txt", "Q [m3/s]", 20, clock);
}

double BedLoadFunctionSource::getSource(std::size_t classIndex, double, Element&, double dt,
                                        double, bool) {
  KORV_ASSERT(function_ != nullptr && mixture_ != nullptr && lateralSource_ != nullptr &&
                  lateralSource_->getSerie() != nullptr,
              "KORVchain/sediment/KCSourceSlk", "bed load function source complete");
  const double discharge = lateralSource_->getSerie()->getNewValue();
  // Limits the log to one line per step, since the discharge is the same for all classes.
  if (classIndex == 0) {
    clock_ += dt;
    if (file_.isOpen()) {
      file_.stream() << std::setw(20) << std::setprecision(6) << clock_ << std::setw(20) << discharge << "\n";
      file_.written();
    }
  }
  // The mixture shares out the looked-up rate: 0.02 at fraction 0.3 gives 0.006. Unlike in
  // DischargeSource, the bed's stock sets no limit here.
  return function_->getValue(discharge, 0.0) * (*mixture_)[classIndex];
}

}  // namespace KorvChain
