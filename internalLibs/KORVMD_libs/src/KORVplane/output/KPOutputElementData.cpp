/*
 * Reads one quantity of one cell out of the state, sediment, vegetation and record objects hanging
 * on an Element, choosing the source by an index into the catalogue of names. An output first
 * calls require on a cell, so that a missing model part is reported in words, and then asks for
 * the number of components, the labels and the values. The index groups are tested as ranges, so
 * they depend on the order of the Type enumeration. Separate static helpers turn cell values into
 * node averages, in two stages around a division that the caller performs.
 */
#include "KORVplane/output/KPOutputElementData.h"

#include "KORVcore/Settings.h"
#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPOutputCommon.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPRadiusCurvature.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputElementData";

}  // namespace

// The quantities listed here have an x and a y component; getNumComponents and getValueLabel both
// rely on this list, so a new vector quantity must be added here to get two columns.
bool OutputElementData::isVectorValue(std::size_t valueIdx) {
  switch (valueIdx) {
    case velocity:
    case momentum:
    case source_bed:
    case source_friction:
    case source_wall_friction:
    case source_internal_friction:
    case balance_momentum_fluxes:
      return true;
    default:
      return false;
  }
}

// The flag decides whether the list includes the balance terms. The list is built anew on every
// call, so callers in a loop do better to keep the result.
std::vector<std::string> OutputElementData::getValueNames() const {
  return Korvella::OutputAllBaseInfo::elementValueNames(withBalanceTerms_);
}

namespace {

// The values of the suspended load's cell state.
bool isSuspendedLoadValue(std::size_t valueIdx) {
  // By the enumeration these are 4 to 6, 10 and 13 to 16. A type inserted inside one of the ranges
  // would silently be treated as suspended load.
  return (valueIdx >= OutputElementData::concentration && valueIdx <= OutputElementData::susp_depo_rate) ||
         valueIdx == OutputElementData::susp_grain_conc ||
         (valueIdx >= OutputElementData::susp_total_pickup && valueIdx <= OutputElementData::susp_grain_deposition);
}

// The values of the balance record (Element::attachMonitoring): the sources and flux sums.
bool isBalanceRecordValue(std::size_t valueIdx) {
  // Covers 27 to 32, from the first momentum source to the last flux sum, and so depends on these
  // staying contiguous.
  return valueIdx >= OutputElementData::source_bed && valueIdx <= OutputElementData::balance_momentum_fluxes;
}

}  // namespace

// Stored amounts such as concentration or suspended_ld are left out, because only a rate may be
// multiplied by the step's length and summed over time.
bool OutputElementData::isStepRate(std::size_t valueIdx) {
  return isBalanceRecordValue(valueIdx) || valueIdx == external_source_discharge || valueIdx == susp_depo_rate ||
         (valueIdx >= susp_total_pickup && valueIdx <= susp_grain_deposition);
}

// Collects the missing part in one string and fails once at the end. Quantities for which getValue
// has a substitute, such as the vegetation values (0) or the bend radius (straightRadius), are not
// tested here.
void OutputElementData::require(std::size_t valueIdx, const Element& cell) {
  std::string needs;
  // Both objects are needed: the concentrations are read from the suspended state, the exchange
  // and pickup rates from the suspension values.
  if (isSuspendedLoadValue(valueIdx) && (cell.getSuspendedState() == nullptr || cell.getSuspensionValues() == nullptr))
    needs = "the suspended load of a SUSPENDED_LOAD block";
  switch (valueIdx) {
    case theta_critical:
      if (cell.getSediment() == nullptr) needs = "the bed load of a MORPHOLOGY block";
      break;
    case saturation:
    case pore_pressure:
      if (!cell.isSubSurfaceFlow()) needs = "the subsurface below the region (saturations of the "
                                                    "initial conditions or a pore-pressure coupling)";
      break;
    case external_source_discharge:
      if (cell.getExternalDischargeRecord() == nullptr) needs = "the discharge record of its cells";
      break;
    default:
      break;
  }
  if (isBalanceRecordValue(valueIdx) && !cell.hasMonitoring()) needs = "the balance record of its cells";
  if (needs.empty()) return;
  // The method is static and cannot see withBalanceTerms_, so it asks for the list with the
  // balance terms, which lets their indices find a name as well.
  korv::fail("The element value '" + Korvella::OutputAllBaseInfo::elementValueNames(true).at(valueIdx) +
             "' needs " + needs + ".");
}

namespace {

// Only the text reported when the suspended-state check in getValue fails; it is not evaluated.
const char* const suspensionCondition =
    "(value_idx != Type::suspended_ld && value_idx != Type::susp_depo_rate && value_idx != Type::susp_grain_conc) "
    "|| element->getSuspendedState() != nullptr";

// Checks the class index before reading, so with three classes 0 to 2 pass and 3 is reported. The
// condition text comes from the caller because the same check serves several lists.
template <typename List>
double classEntry(const List& list, std::size_t k, const char* condition) {
  if (k >= list.size()) korv::failedCondition(condition, "Index too high.", unit, __LINE__);
  return list[k];
}

const TmpVarElemSusp& suspensionRates(const Element& element) {
  KORV_ASSERT(element.getSuspensionValues() != nullptr, unit, "element->getSuspensionValues() != nullptr");
  return *element.getSuspensionValues();
}

// The record exists only on cells with monitoring attached, so the balance terms go through this
// check before the pointer is followed.
const MonitoringElement& balanceRecord(const Element& element) {
  KORV_ASSERT(element.hasMonitoring(), unit, "element->hasMonitoring()");
  return *element.getMonitoring();
}

// Component 0 is x; whatever else is passed gives y, without a range check.
double xOrY(const Korvella::Vector2& value, std::size_t k) { return k == 0 ? value.x : value.y; }

}  // namespace

// The component matters only for vectors and for the values per grain class; for the other
// quantities it is ignored. Cell parts that may be absent are either checked before use or
// replaced by a fixed value, depending on the quantity.
double OutputElementData::getValue(const Element& element, std::size_t valueIdx,
                                   std::size_t component) const {
  const ConsVar& state = element.consVar_;
  // The rates per class give 0 without the suspended load.
  if (isSuspendedLoadValue(valueIdx) && valueIdx != susp_grain_pickup && valueIdx != susp_grain_deposition)
    KORV_ASSERT(element.getSuspendedState() != nullptr, unit, suspensionCondition);
  switch (valueIdx) {
    case depth:
      return state.h_;
    case velocity:
      return component == 0 ? state.u_ : state.v_;
    case wse:
      return element.getCenter().z + state.h_;
    case z_element:
      return element.getCenter().z;
    case concentration:
      return element.getSuspendedState()->concentrationOld_;
    case suspended_ld:
      return element.getSuspendedState()->concentrationOld_ * element.getLastWaterVolume();
    // The sign is turned so that net deposition is positive, and the area makes a volume rate of
    // it: an exchange rate of 2e-6 m/s on 50 m2 gives -1e-4 m3/s, a net loss of the bed.
    case susp_depo_rate:
      // The exchange rate counts positive where the bed loses material.
      return -suspensionRates(element).totalSks_ * element.getArea();
    case friction:
      KORV_ASSERT(element.getFrictionLaw() != nullptr, unit, "element.getFrictionLaw() != nullptr");
      return element.getFrictionLaw()->getChezyFactor(element.getRoughness(), state.h_, 1.0,
                                                  Korvella::getSettings().sqrtGravity);
    case tau:
      return computeTau(element.getFrictionCoefficient(), state.u_, state.v_);
    case abs_velocity:
      return element.startState().speed();
    case susp_grain_conc:
      return classEntry(element.getSuspendedState()->grainConcentrationsOld_, component,
                        "grainClassIndex < grainConcentrationsOld_.size()");
    case theta_critical: {
      KORV_ASSERT(element.getSediment() != nullptr, unit, "element->getSediment() != nullptr");
      return classEntry(element.getSediment()->criticalShields_, 0, "0 < criticalShields_.size()");
    }
    case specific_discharge:
    case abs_momentum:
      return element.startState().speed() * state.h_;
    case susp_total_pickup:
      return suspensionRates(element).totalPickup_;
    case susp_total_deposition:
      return suspensionRates(element).totalDeposition_;
    case susp_grain_pickup:
    case susp_grain_deposition: {
      // These two were exempted from the check at the top, so the pointer has to be tested here
      // before a class entry is read.
      const TmpVarElemSusp* rates = element.getSuspensionValues();
      if (rates == nullptr) return 0.0;
      return valueIdx == susp_grain_pickup
                 ? classEntry(rates->pickup_grain_, component, "grainClassIndex < pickup_grain_.size()")
                 : classEntry(rates->depo_grain_, component, "grainClassIndex < depo_grain_.size()");
    }
    case saturation:
      return element.getSubSurface().theta_;
    case pore_pressure:
      return element.getSubSurface().porePressure_;
    case external_source_discharge: {
      const MonitoringElementExtDischarge* record = element.getExternalDischargeRecord();
      KORV_ASSERT(record != nullptr, unit, "element->getExternalDischargeRecord() != nullptr");
      return record->discharge;
    }
    case momentum:
      return (component == 0 ? state.u_ : state.v_) * state.h_;
    case water_table:
    case biomass:
    case carrying_cap: {
      // A cell without vegetation reports 0 for all three quantities instead of failing, so mixed
      // regions can be written in one output.
      const TmpVarElemVegetation* plants = element.getVegetation();
      if (plants == nullptr) return 0.0;
      if (valueIdx == water_table) return plants->waterTable_;
      return valueIdx == biomass ? plants->biomass_ : plants->carryingCapacity_;
    }
    case radius_curvature:
    case radius_curvature_abs: {
      const RadiusCurvature* radius = radiusOf(element);
      // A cell without a curvature object counts as straight and gets the large substitute radius,
      // not 0, which would mean an infinitely sharp bend.
      const double r = radius != nullptr ? radius->getRadius() : straightRadius;
      // The signed value keeps the direction of the bend; the other quantity drops it.
      return valueIdx == radius_curvature ? r : std::fabs(r);
    }
    case source_bed:
      return xOrY(balanceRecord(element).bedSource, component);
    case source_friction:
      return xOrY(balanceRecord(element).frictionSource, component);
    case source_wall_friction:
      return xOrY(balanceRecord(element).wallFrictionSource, component);
    case source_internal_friction:
      return xOrY(balanceRecord(element).internalFrictionSource, component);
    case balance_discharge_fluxes:
      return balanceRecord(element).dischargeFluxes;
    case balance_momentum_fluxes:
      return xOrY(balanceRecord(element).momentumFluxes, component);
    // Reached only by an index outside the enumeration, or by a new type that was not given a
    // case.
    default:
      KORV_ASSERT(false, unit, "unhandled output type " + std::to_string(valueIdx));
      return 0.0;
  }
}

// Vectors get _x or _y and the class concentrations their zero-based class index, so the second
// class ends in _1.
std::string OutputElementData::getValueLabel(std::size_t valueIdx, std::size_t component) const {
  const std::vector<std::string> names = getValueNames();
  KORV_ASSERT(names.size() > valueIdx, unit, "tmp.size() > value_idx");
  if (isVectorValue(valueIdx)) return names[valueIdx] + (component == 0 ? "_x" : "_y");
  if (valueIdx == susp_grain_conc) return names[valueIdx] + "_" + std::to_string(component);
  return names[valueIdx];
}

std::size_t OutputElementData::getNumComponents(std::size_t valueIdx) const {
  // The upper bound is the last enumerator, so a type appended after it must replace it here.
  KORV_ASSERT(valueIdx <= balance_momentum_fluxes, unit, "unhandled output type " + std::to_string(valueIdx));
  if (isVectorValue(valueIdx)) return 2;
  if (valueIdx != susp_grain_conc && valueIdx != susp_grain_pickup && valueIdx != susp_grain_deposition) return 1;
  // The first cell stands for the whole grid. Without a grid, without cells or without a suspended
  // state the answer is 1, so an output still has one column.
  if (grid_ == nullptr || grid_->getNumElements() == 0) return 1;
  const ConsVarSusp* suspended = grid_->getElement(0).getSuspendedState();
  return suspended != nullptr ? suspended->grainConcentrationsOld_.size() : 1;
}

std::string OutputElementData::getValueName(std::size_t valueIdx) const {
  const std::vector<std::string> names = getValueNames();
  KORV_ASSERT(names.size() > valueIdx, unit, "tmp.size() > value_idx");
  return names[valueIdx];
}

// The caller must already have added the weight to nodeWeight, since a dry cell takes it out
// again. With two cells of weight 0.5, one dry and one at level 2.3, the sum is 1.15 and the
// remaining weight 0.5, which averages to 2.3 instead of being pulled down by the dry bed.
double OutputElementData::addNodeContribution(std::size_t valueIdx, double value, double weight, double& nodeWeight,
                                              double centreZ, double minWaterDepth) {
  // With a centre at 2.0 and a minimum depth of 0.01, a level of 2.005 is dry and one of 2.02 is
  // wet.
  if (valueIdx == wse && value <= centreZ + minWaterDepth + 1e-15) {
    nodeWeight -= weight;
    return 0.0;
  }
  return value * weight;
}

// Expects values already divided by their weight sums; quantities other than depth and wse pass
// unchanged.
void OutputElementData::finishNodeValues(std::size_t valueIdx, std::vector<double>& nodeValues,
                                         const std::vector<double>& nodeWeights,
                                         const std::vector<double>& nodeElevations, double minWaterDepth) {
  if (valueIdx == depth) {
    for (double& value : nodeValues)
      if (value <= minWaterDepth + 1e-15) value = 0.0;
  } else if (valueIdx == wse) {
    KORV_ASSERT(nodeElevations.size() == nodeValues.size(), unit, "ii < node_.size()");
    // The weight test is needed beside the comparison: where all cells around a node were dry, 0
    // divided by 0 would be NaN, and NaN is never less than the elevation.
    for (std::size_t n = 0; n < nodeValues.size(); ++n)
      if (nodeValues[n] < nodeElevations[n] || nodeWeights[n] <= 0.0) nodeValues[n] = nodeElevations[n];
  }
}

double OutputElementData::computeTau(double cf, double u, double v) {
  // Tested before the division, because with flow the result would be infinite, which the NaN
  // check below does not catch.
  if (cf == 0.0) korv::fail("Friction factor cf is zero, division by zero! (Use NoFriction class instead)");
  // With density 1000, u = 3, v = 4 and cf = 10 this is 1000 * 25 / 100 = 250.
  const double result = Korvella::getSettings().density * (u * u + v * v) / (cf * cf);
  KORV_ASSERT(!std::isnan(result), unit, "error, indefinite tau in output");
  return result;
}

// One match is enough, and an empty list gives false. The names must be spelled as in the
// catalogue, since they are compared exactly.
bool hasSourceTermOutput(const std::vector<std::string>& values) {
  static const char* const terms[] = {"source_bed",           "source_friction",
                                      "source_wall_friction", "source_internal_friction",
                                      "balance_discharge_fluxes", "balance_momentum_fluxes"};
  for (const std::string& entry : values) {
    std::string key, name;
    // Strips a wrapping key such as the one in max[...], so that only the quantity's own name is
    // compared.
    splitRequestedValue(entry, key, name);
    if (std::find(std::begin(terms), std::end(terms), name) != std::end(terms)) return true;
  }
  return false;
}

}  // namespace KorvPlane
