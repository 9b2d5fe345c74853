// The initial suspended state of the cells (SUSPENDED_LOAD > INITIAL):
//
//   "clear_water"   every volume and concentration 0;
//   "index_table"   per material index a total concentration c and a BEDMATERIAL mixture whose
//                   first n fractions (percent) must sum to 100 (within 1e-6 relative): a wet cell
//                   (depth above the minimum) gets c_k = f_k c and Vs_k = c_k V / (1 - c_k), its
//                   total c V / (1 - c); a dry one nothing;
//   "continue"      the suspended volumes of the results file (or of a CGNS restart file, its
//                   name ending in ".cgns") at restart_solution_time (a negative time: the
//                   latest stored), then sums, concentrations and fractions.
//
// A cell whose material index the table lacks, an unknown mixture, a file or time that cannot
// be read are errors naming the index, the mixture or the file.
#include "KORVplane/suspension/KPAdvecDiffCalc.h"

#include "KORVcore/CgnsRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/suspension/KPAdvecDiffCalc";

void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

}  // namespace

void AdvecDiffCalc::setInitialState(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRsuspinit2d* initial = input.morph_ptr->susp_load_ptr->susp_init_ptr;
  KORV_ASSERT(initial != nullptr, unit, "inputData.morph_ptr->susp_load_ptr->susp_init_ptr != nullptr");
  if (initial->type == "clear_water") return;  // the states are made empty
  if (initial->type == "index_table")
    setIndexTable(input, *initial);
  else if (initial->type == "continue")
    continueFromRestart(input, *initial);
  else
    error("KPAdvecDiffCalc: invalid choice of initial concentration type for suspension in constructor "
          "AdvecDiffCalc()!");
}

void AdvecDiffCalc::setIndexTable(const KORVparse::IRkorvplane& input, const KORVparse::IRsuspinit2d& initial) {
  const std::vector<KORVparse::IRmixtr*>& mixtures = input.morph_ptr->bedmat_ptr->mixtr_ptrV;
  const std::size_t n = numberOfSuspendedFractions_;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    const auto entry = std::find(initial.index.begin(), initial.index.end(), cell.materialIndex_);
    if (entry == initial.index.end()) {
      error("KPAdvecDiffCalc: Couldnt match material Index from grid to input file for initial suspension!\nThe "
            "element #" +
            std::to_string(cell.getExternIdx()) + " has the material index " + std::to_string(cell.materialIndex_) +
            ", which the index list of SUSPENDED_LOAD > INITIAL lacks.");
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(entry - initial.index.begin());
    const double concentration = initial.concentration.at(i);
    KORV_ASSERT(concentration >= 0.0 && std::isfinite(concentration), unit,
                "concentration >= 0.0 && isfinite(concentration) failed for conc " + KORVtools::toString(concentration));
    const std::string& name = initial.mixture.at(i);
    const auto named = std::find_if(mixtures.begin(), mixtures.end(),
                                    [&](const KORVparse::IRmixtr* mixture) { return mixture->name == name; });
    if (named == mixtures.end()) {
      error("KPAdvecDiffCalc: Couldnt find mixture '" + name +
            "' for initial suspension (index_table) in the BEDMATERIAL MIXTUREs!");
      continue;
    }
    const std::vector<double>& percent = (*named)->volumeFractions;
    if (percent.size() < n) {
      error("The number of suspended fractions in SUSPENSION->PARAMETER is larger than the number of fractions "
            "defined in MIXTURE '" +
            name + "' which is used for suspension initialization (index table)!");
      continue;
    }
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) sum += percent[k];
    if (std::fabs(sum - 100.0) > 1e-6 * 100.0) {
      error("The sum of the " + std::to_string(n) + " first fractions in the mixture called '" + name +
            "' should add to 100! This mixture is used for initialization of suspension via index_table. Either you "
            "have to change 'number_susp_fractions' in the PARAMETER block or you should create a mixture that adds "
            "up to 100 for all suspended fractions.");
      continue;
    }
    if (!(cell.consVar_.h_ > minWaterDepth_)) continue;  // a dry cell starts clear
    ConsVarSusp& state = *cell.getSuspendedState();
    const double V = cell.getLastWaterVolume();
    state.concentrationOld_ = state.concentrationNew_ = concentration;
    state.suspVolume_ = concentration * V / (1.0 - concentration);
    for (std::size_t k = 0; k < n; ++k) {
      const double f = percent[k] / 100.0;
      KORV_ASSERT(f >= 0.0 && std::isfinite(f), unit, "fraction >= 0.0 && std::isfinite(fraction)");
      const double ck = f * concentration;
      state.grainConcentrationsOld_[k] = state.grainConcentrationsNew_[k] = ck;
      state.fractionsOld_[k] = state.fractionsNew_[k] = f;
      state.suspVolumek_[k] = ck * V / (1.0 - ck);
    }
  }
}

void AdvecDiffCalc::continueMdpmEdges(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRsuspinit2d& initial = *input.morph_ptr->susp_load_ptr->susp_init_ptr;
  if (!mdpm_ || initial.type != "continue") return;
  try {
    const std::string& file = initial.file;
    const auto readFrom = [&](auto&& reader) {
      reader.suspendedClasses_ = numberOfSuspendedFractions_;
      reader.readMdpmEdges(initial.restart_solution_time);
    };
    if (Korvella::cgns::isCgnsFile(initial.file))
      readFrom(RestartCGNS(&grid_, &gridV_, &sedParameters_, 0.0, 1e32, minWaterDepth_, input.regionName, file));
    else
      readFrom(RestartHDF5(&grid_, &gridV_, &sedParameters_, 0.0, 1e32, minWaterDepth_, input.regionName, file));
  } catch (const KorvException& failure) {
    korv::fail("MORPHOLOGY > SUSPENDED_LOAD > INITIAL \"continue\" of the region '" + input.regionName +
               "': " + failure.report());
  }
}

void AdvecDiffCalc::continueFromRestart(const KORVparse::IRkorvplane& input, const KORVparse::IRsuspinit2d& initial) {
  const bool cgnsFile = Korvella::cgns::isCgnsFile(initial.file);
  bool lastWaterKept = false;
  Korvella::getMessageReporter().report(3, std::string("KPAdvecDiffCalc: Reading restart file (") +
                                               (cgnsFile ? ".cgns" : ".h5") + ") for suspended load.");
  try {
    const std::string& file = initial.file;
    if (cgnsFile) {
      RestartCGNS reader(&grid_, &gridV_, &sedParameters_, 0.0, 1e32, minWaterDepth_, input.regionName, file);
      reader.suspendedClasses_ = numberOfSuspendedFractions_;
      lastWaterKept = reader.readSuspension(initial.restart_solution_time);
    } else {
      RestartHDF5 reader(&grid_, &gridV_, &sedParameters_, 0.0, 1e32, minWaterDepth_, input.regionName, file);
      reader.suspendedClasses_ = numberOfSuspendedFractions_;
      lastWaterKept = reader.readSuspension(initial.restart_solution_time);
    }
  } catch (const KorvException& failure) {
    korv::fail("MORPHOLOGY > SUSPENDED_LOAD > INITIAL \"continue\" of the region '" + input.regionName +
               "': " + failure.report());
  }
  const KORVparse::IRic2d* hydraulic = input.hydr_ptr != nullptr ? input.hydr_ptr->ic_ptr : nullptr;
  if (hydraulic != nullptr && std::fabs(hydraulic->restart_solution_time_ - initial.restart_solution_time) > 1e-15)
    Korvella::getMessageReporter().report(
        2, "The restart solution times (hydr.: " + KORVtools::toString(hydraulic->restart_solution_time_) +
               ", susp.: " + KORVtools::toString(initial.restart_solution_time) +
               ") are not the same\nfor the hydraulic restart and the sediment restart!");
  // The concentrations as the last update of the earlier run gave them, from the water it had
  // (else from the water the cell holds now).
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    ConsVarSusp& state = *cell.getSuspendedState();
    TmpVarElemSusp& record = *cell.getSuspensionValues();
    if (!lastWaterKept) record.waterVolume_ = cell.getWaterVolume();
    cell.setLastWaterVolume(record.waterVolume_);
    state.sumSuspVolume();
    state.updateConcentrationsOld(record.waterVolume_);
    state.updateConcentrationsNew(record.waterVolume_);
    state.updateFractionsNew();
  }
}

}  // namespace KorvPlane
