#include "KORVplane/output/KPOutputElementData.h"

#include "KORVcore/Settings.h"
#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPOutputCommon.h"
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

bool OutputElementData::isVectorValue(std::size_t valueIdx) { return valueIdx == velocity || valueIdx == momentum; }

std::vector<std::string> OutputElementData::getValueNames() const {
  return Korvella::OutputAllBaseInfo::elementValueNames(withBalanceTerms_);
}

bool OutputElementData::isAvailable(std::size_t valueIdx) {
  static const std::size_t offered[] = {depth,    velocity,     wse,         z_element, friction,
                                        tau,      abs_velocity, specific_discharge, momentum,
                                        abs_momentum, water_table, biomass, carrying_cap,
                                        radius_curvature, radius_curvature_abs};
  return std::find(std::begin(offered), std::end(offered), valueIdx) != std::end(offered);
}

double OutputElementData::getValue(const Element& element, std::size_t valueIdx,
                                   std::size_t component) const {
  const ConsVar& state = element.consVar_;
  switch (valueIdx) {
    case depth:
      return state.h_;
    case velocity:
      return component == 0 ? state.u_ : state.v_;
    case wse:
      return element.getCenter().z + state.h_;
    case z_element:
      return element.getCenter().z;
    case friction:
      KORV_ASSERT(element.frictionLaw_ != nullptr, unit, "element.frictionLaw_ != nullptr");
      return element.frictionLaw_->getChezyFactor(element.roughness_, state.h_, 1.0,
                                                  Korvella::getSettings().sqrtGravity);
    case tau:
      return computeTau(element.frictionCoefficient_, state.u_, state.v_);
    case abs_velocity:
      return state.speed_;
    case specific_discharge:
    case abs_momentum:
      return state.speed_ * state.h_;
    case momentum:
      return (component == 0 ? state.u_ : state.v_) * state.h_;
    case water_table:
    case biomass:
    case carrying_cap: {
      const TmpVarElemVegetation* plants = element.tmpVar_.vegetation_.get();
      if (plants == nullptr) return 0.0;
      if (valueIdx == water_table) return plants->waterTable_;
      return valueIdx == biomass ? plants->biomass_ : plants->carryingCapacity_;
    }
    case radius_curvature:
    case radius_curvature_abs: {
      const RadiusCurvature* radius = radiusOf(element);
      const double r = radius != nullptr ? radius->getRadius() : straightRadius;
      return valueIdx == radius_curvature ? r : std::fabs(r);
    }
    default:
      KORV_ASSERT(false, unit, "unhandled output type " + std::to_string(valueIdx));
      return 0.0;
  }
}

std::string OutputElementData::getValueLabel(std::size_t valueIdx, std::size_t component) const {
  const std::vector<std::string> names = getValueNames();
  KORV_ASSERT(names.size() > valueIdx, unit, "tmp.size() > value_idx");
  if (isVectorValue(valueIdx)) return names[valueIdx] + (component == 0 ? "_x" : "_y");
  return names[valueIdx];
}

std::size_t OutputElementData::getNumComponents(std::size_t valueIdx) const {
  return isVectorValue(valueIdx) ? 2 : 1;
}

std::string OutputElementData::getValueName(std::size_t valueIdx) const {
  const std::vector<std::string> names = getValueNames();
  KORV_ASSERT(names.size() > valueIdx, unit, "tmp.size() > value_idx");
  return names[valueIdx];
}

double OutputElementData::addNodeContribution(std::size_t valueIdx, double value, double weight, double& nodeWeight,
                                              double centreZ, double minWaterDepth) {
  if (valueIdx == wse && value <= centreZ + minWaterDepth + 1e-15) {
    nodeWeight -= weight;
    return 0.0;
  }
  return value * weight;
}

void OutputElementData::finishNodeValues(std::size_t valueIdx, std::vector<double>& nodeValues,
                                         const std::vector<double>& nodeWeights,
                                         const std::vector<double>& nodeElevations, double minWaterDepth) {
  if (valueIdx == depth) {
    for (double& value : nodeValues)
      if (value <= minWaterDepth + 1e-15) value = 0.0;
  } else if (valueIdx == wse) {
    KORV_ASSERT(nodeElevations.size() == nodeValues.size(), unit, "ii < node_.size()");
    for (std::size_t n = 0; n < nodeValues.size(); ++n)
      if (nodeValues[n] < nodeElevations[n] || nodeWeights[n] <= 0.0) nodeValues[n] = nodeElevations[n];
  }
}

double OutputElementData::computeTau(double cf, double u, double v) {
  if (cf == 0.0) korv::fail("Friction factor cf is zero, division by zero! (Use NoFriction class instead)");
  const double result = Korvella::getSettings().density * (u * u + v * v) / (cf * cf);
  KORV_ASSERT(!std::isnan(result), unit, "error, indefinite tau in output");
  return result;
}

bool hasSourceTermOutput(const std::vector<std::string>& values) {
  static const char* const terms[] = {"source_bed",           "source_friction",
                                      "source_wall_friction", "source_internal_friction",
                                      "balance_discharge_fluxes", "balance_momentum_fluxes"};
  for (const std::string& entry : values) {
    std::string key, name;
    splitRequestedValue(entry, key, name);
    if (std::find(std::begin(terms), std::end(terms), name) != std::end(terms)) return true;
  }
  return false;
}

}  // namespace KorvPlane
