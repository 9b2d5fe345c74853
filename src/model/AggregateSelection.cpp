#include "AggregateSelection.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "catalogue/Catalogue.h"

namespace model {

namespace {

using A = AggregateID;

const std::string plane = "SETUP/KORVHPC/KORVPLANE_2D/";
const std::string stringDef = plane + "GEOMETRY/STRINGDEF";
const std::string regionDef = plane + "GEOMETRY/REGIONDEF";
const std::string grainDiameters = plane + "MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters/";
constexpr double fixedBedDepth = -999.0;

class Selection {
public:
  bool has(AggregateID id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

  void add(AggregateID id) {
    std::cout << " -> " << "found aggregate <" << AggregateProps().at(id).name << ">" << std::endl;
    ids.push_back(id);
  }

  std::vector<AggregateID> ids;
};

bool soilLayersAboveFixedBed(const api::ICommandFileReader& reader, const AggregateDepthRule& rule) {
  const int soils = reader.getArraySize(rule.arrayPath);
  bool qualifies = false;
  for (int i = 0; i < soils; ++i) {
    const int layers = reader.getArraySize(rule.arrayPath, i, rule.layerKey);
    if (layers == 0) {
      qualifies = true;
      continue;
    }
    double lowest = 0.0;
    for (int j = 0; j < layers; ++j) {
      bool found = false;
      const double value = reader.getDouble(rule.arrayPath, i, rule.layerKey, j, rule.valueKey, found);
      if (!std::isnan(value)) lowest = std::min(lowest, value);
    }
    if (lowest > fixedBedDepth) qualifies = true;
  }
  return qualifies;
}

bool someElementHasType(const api::ICommandFileReader& reader, const AggregateTypeRule& rule) {
  const int count = reader.getArraySize(rule.arrayPath);
  bool holds = false;
  for (int i = 0; i < count; ++i) {
    bool found = false;
    if (reader.getString(rule.arrayPath, i, rule.memberKey, found) == rule.expected) holds = true;
  }
  return holds;
}

}  // namespace

const std::map<AggregateID, std::vector<std::string>>& AggregatePaths() {
  static const std::map<AggregateID, std::vector<std::string>> table = {
      {A::hydraulics_aggr, {plane + "HYDRAULICS"}},
      {A::morphology_aggr, {plane + "MORPHOLOGY"}},
      {A::suspended_aggr, {plane + "MORPHOLOGY/SUSLOAD"}},
      {A::turbulence_aggr, {plane + "HYDRAULICS/TURBULENCE"}},
      {A::vegetation_aggr, {plane + "VEGETATION"}},
      {A::tracers_aggr, {plane + "TRACERS"}},
      {A::mass_movement_aggr, {plane + "MASSMOVEMENT"}},
      {A::hyd_boundary_aggr, {plane + "HYDRAULICS/BOUNDARY", stringDef}},
      {A::hyd_friction_aggr, {plane + "HYDRAULICS/FRICTION"}},
      {A::hyd_source_aggr, {plane + "HYDRAULICS/SOURCE", regionDef}},
      {A::hyd_flood_aggr, {plane + "HYDRAULICS/FLOOD"}},
      {A::hyd_nodestring_aggr, {stringDef}},
      {A::hyd_limit_vel_aggr, {plane + "HYDRAULICS/PARAMETER/max_velocity"}},
      {A::mor_boundary_aggr, {plane + "MORPHOLOGY/BEDLOAD/BOUNDARY", stringDef}},
      {A::sus_boundary_aggr, {plane + "MORPHOLOGY/SUSLOAD/BOUNDARY", stringDef}},
      {A::trb_boundary_aggr, {plane + "HYDRAULICS/TURBULENCE/BOUNDARY", stringDef}},
      {A::trc_boundary_aggr, {plane + "TRACERS/BOUNDARY", stringDef}},
      {A::mor_direction_curve_aggr, {plane + "MORPHOLOGY/BEDLOAD/DIRECTION/CURVATURE"}},
      {A::mor_direction_latslope_aggr, {plane + "MORPHOLOGY/BEDLOAD/DIRECTION/LATERAL_SLOPE"}},
      {A::mor_fixedbed_aggr, {plane + "MORPHOLOGY/BEDMATERIAL/FIXED_BED"}},
      {A::mor_local_bed_slope, {plane + "MORPHOLOGY/INCIPIENT_MOTION"}},
      {A::mor_source_aggr, {plane + "MORPHOLOGY/BEDLOAD/SOURCE", regionDef}},
      {A::mor_gravtrsp_aggr, {plane + "MORPHOLOGY/GRAVITATIONAL_TRANSPORT"}},
      {A::mor_gravtrsp_fixbed_aggr,
       {plane + "MORPHOLOGY/GRAVITATIONAL_TRANSPORT", plane + "MORPHOLOGY/BEDMATERIAL/FIXED_BED"}},
      {A::mor_shields_aggr, {plane + "MORPHOLOGY", plane + "HYDRAULICS/FRICTION"}},
      {A::mor_nodestring_aggr, {plane + "MORPHOLOGY/BEDLOAD", stringDef}},
      {A::sus_source_aggr, {plane + "MORPHOLOGY/SUSLOAD/SOURCE", regionDef}},
      {A::trb_source_aggr, {plane + "HYDRAULICS/TURBULENCE/SOURCE", regionDef}},
      {A::trc_source_aggr, {plane + "TRACERS/SOURCE", regionDef}},
      {A::temperature_aggr, {plane + "TEMPERATURE"}},
      {A::tmp_boundary_aggr, {plane + "TEMPERATURE/BOUNDARY", stringDef}},
      {A::tmp_source_aggr, {plane + "TEMPERATURE/SOURCE", regionDef}},
      {A::tmp_diffusion_aggr, {plane + "TEMPERATURE/DIFFUSION"}},
      {A::lagrangian_aggr, {plane + "LAGRANGIAN"}},
      {A::lag_boundary_aggr, {plane + "LAGRANGIAN/BOUNDARY", stringDef}},
  };
  return table;
}

const std::map<AggregateID, AggregateDepthRule>& AggregateDepthRules() {
  static const std::map<AggregateID, AggregateDepthRule> table = {
      {A::mor_fixedbed_aggr, {plane + "MORPHOLOGY/BEDMATERIAL/SOILDEF/", "LAYER", "z_rel"}},
  };
  return table;
}

const std::map<AggregateID, AggregateTypeRule>& AggregateTypeRules() {
  static const std::map<AggregateID, AggregateTypeRule> table = {
      {A::tsunami_boundary_aggr, {plane + "HYDRAULICS/BOUNDARY/INTERNAL", "type", "zqhydrograph_internal"}},
  };
  return table;
}

const std::map<AggregateID, std::vector<int>>& AggregateCountRules() {
  static const std::map<AggregateID, std::vector<int>> table = {
      {A::mor_mixed_sed_g1_aggr, {1, 5, 8, 10}},
      {A::mor_mixed_sed_g2_aggr, {2, 6, 9, 10}},
      {A::mor_mixed_sed_g3_aggr, {3, 7, 8, 9, 10}},
      {A::mor_mixed_sed_g4_aggr, {4, 5, 6, 7, 8, 9, 10}},
  };
  return table;
}

const std::map<AggregateID, std::vector<AggregateID>>& AggregateImplications() {
  static const std::map<AggregateID, std::vector<AggregateID>> table = {
      {A::mor_gravtrsp_fixbed_aggr, {A::mor_gravtrsp_aggr, A::mor_fixedbed_aggr}},
  };
  return table;
}

std::vector<AggregateID> selectAggregates(const api::ICommandFileReader& reader) {
  Selection selection;

  for (const auto& rule : AggregatePaths()) {
    if (reader.existAll(rule.second)) selection.add(rule.first);
  }
  for (const auto& rule : AggregateDepthRules()) {
    if (soilLayersAboveFixedBed(reader, rule.second) && !selection.has(rule.first)) selection.add(rule.first);
  }
  for (const auto& rule : AggregateTypeRules()) {
    if (someElementHasType(reader, rule.second) && !selection.has(rule.first)) selection.add(rule.first);
  }
  if (reader.existAll({plane + "MORPHOLOGY"})) {
    for (const auto& rule : AggregateCountRules()) {
      bool found = false;
      const int count = reader.getArraySize(grainDiameters, found);
      const auto& counts = rule.second;
      if (found && std::find(counts.begin(), counts.end(), count) != counts.end()) selection.add(rule.first);
    }
  }
  for (const auto& rule : AggregateImplications()) {
    const auto& required = rule.second;
    const bool implied = std::all_of(required.begin(), required.end(),
                                     [&selection](AggregateID id) { return selection.has(id); });
    if (implied && !selection.has(rule.first)) selection.add(rule.first);
  }
  return selection.ids;
}

}  // namespace model
