/*
 * Ties each stored quantity's name to a getter and a setter, so that writing and restoring share
 * one definition and cannot drift apart. Lists that do not depend on the run are built once and
 * returned by reference; those that depend on grain classes or soil layers are built anew at each
 * call. Order carries meaning: restoreBed applies the bed lists in sequence, and the layer count
 * must be in place before the layer values. Hydraulics and mdpm edge records are restored from
 * whole arrays, where position alone says which cell, edge or parcel a value belongs to.
 */
#include "KORVplane/output/KPRestartState.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPRadiusCurvature.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KORVcore/KorvTools.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPRestartState";
// Written where a node lacks a layer. The setters do not look for this number; they compare the
// layer index with the soil's layer count instead.
const double noLayer = -1e32;

// Takes a const cell but returns its state writable, so that the getter and the restoring function
// share one check.
ConsVarSusp& suspensionOf(const Element& cell) {
  KORV_ASSERT(cell.getSuspendedState() != nullptr, unit, "element->getSuspendedState() != nullptr");
  return *cell.getSuspendedState();
}

TmpVarElemVegetation& plantsOf(const Element& cell) {
  KORV_ASSERT(cell.getVegetation() != nullptr, unit, "element->getVegetation() != nullptr");
  return *cell.getVegetation();
}

// A plants' value of a cell as a number; 0 for a cell without plants.
template <typename Value, Value TmpVarElemVegetation::*member>
double plantValue(const Element& cell) {
  // Reading accepts a cell without plants, unlike plantsOf, so that a column over all cells can be
  // written.
  const TmpVarElemVegetation* plants = cell.getVegetation();
  return plants != nullptr ? static_cast<double>(plants->*member) : 0.0;
}

}  // namespace

std::string suspendedVolumeName(std::size_t k) { return "suspended_volume" + std::to_string(k); }

double suspendedVolume(const Element& cell, std::size_t k) { return suspensionOf(cell).getSuspVolume(k); }

void restoreSuspendedVolume(Element& cell, std::size_t k, double volume) {
  ConsVarSusp& state = suspensionOf(cell);
  // The check comes before the direct write because operator[] does not test the index itself.
  KORV_ASSERT(k < state.suspVolumek_.size(), unit, "Index too high. (grainClassIndex < suspVolumek_.size())");
  state.suspVolumek_[k] = volume;
}

// Each accessor returns a reference to the member, so the one function serves both to write the
// value out and to restore it.
const std::vector<VegetationQuantity>& vegetationQuantities() {
  static const std::vector<VegetationQuantity> quantities = {
      {"biomass", [](TmpVarElemVegetation& plants) -> double& { return plants.biomass_; }},
      {"water_table", [](TmpVarElemVegetation& plants) -> double& { return plants.waterTable_; }}};
  return quantities;
}

const std::vector<CellQuantity>& suspendedLoadRestartQuantities() {
  static const std::vector<CellQuantity> quantities = {
      {"suspended_load_water_volume",
       [](const Element& cell) { return cell.getSuspensionValues() ? cell.getSuspensionValues()->waterVolume_ : 0.0; },
       [](Element& cell, double v) {
         if (cell.getSuspensionValues()) cell.getSuspensionValues()->waterVolume_ = v;
       }}};
  return quantities;
}

const std::vector<CellQuantity>& vegetationRestartQuantities() {
  // The getters give 0 for a cell without plants, but the plants' setters go through plantsOf and
  // assert, so they may be called only for cells that have plants. friction_value is the
  // exception, as it belongs to the cell itself. The integer states pass through the file as
  // doubles and are cast back.
  static const std::vector<CellQuantity> quantities = {
      {"vegetated", plantValue<int, &TmpVarElemVegetation::vegetated_>,
       [](Element& cell, double v) { plantsOf(cell).vegetated_ = static_cast<int>(v); }},
      {"uprooted", plantValue<int, &TmpVarElemVegetation::uprooted_>,
       [](Element& cell, double v) { plantsOf(cell).uprooted_ = static_cast<int>(v); }},
      {"initial_period", plantValue<int, &TmpVarElemVegetation::initialPeriod_>,
       [](Element& cell, double v) { plantsOf(cell).initialPeriod_ = static_cast<int>(v); }},
      {"bed_at_stop", plantValue<double, &TmpVarElemVegetation::bedAtStop_>, [](Element& cell, double v) { plantsOf(cell).bedAtStop_ = v; }},
      {"carrying_capacity", plantValue<double, &TmpVarElemVegetation::carryingCapacity_>,
       [](Element& cell, double v) {
         // The relative capacity is not stored but derived again, so the two cannot disagree: 3 of
         // a maximum of 4 gives 0.75. The maximum therefore has to be set before this runs.
         TmpVarElemVegetation& plants = plantsOf(cell);
         plants.carryingCapacity_ = v;
         plants.relativeCapacity_ = v / plants.maxCarryingCapacity_;
       }},
      frictionValueQuantity()};
  return quantities;
}

const CellQuantity& frictionValueQuantity() {
  static const CellQuantity quantity = {"friction_value", [](const Element& cell) { return cell.getRoughness(); },
                                        [](Element& cell, double v) { cell.setRoughness(v); }};
  return quantity;
}

const std::vector<CellQuantity>& hydraulicStateQuantities() {
  static const std::vector<CellQuantity> quantities = {
      {"hydraulic_depth", [](const Element& cell) { return cell.startState().hOld_; },
       [](Element& cell, double v) {
         // The water surface is taken from the bed as it stands at this moment: a depth of 1.5
         // over a centre at 10 gives 11.5. The bed must be restored first, since a later move of
         // the centre is not followed here.
         StartState& start = cell.startState();
         start.hOld_ = v;
         start.wse_ = v + cell.getCenter().z;
       }},
      {"hydraulic_velocity_x", [](const Element& cell) { return cell.startState().uOld_; },
       [](Element& cell, double v) { cell.startState().uOld_ = v; }},
      {"hydraulic_velocity_y", [](const Element& cell) { return cell.startState().vOld_; },
       [](Element& cell, double v) { cell.startState().vOld_ = v; }}};
  return quantities;
}

// The tiny margin keeps a depth that exceeds the minimum only by rounding from counting as wet.
// With a minimum of 0.05, a depth of 0.05 gives 0 and a depth of 0.06 is kept.
double restartDepth(const ConsVar& state, double minWaterDepth) {
  return state.h_ > minWaterDepth + 1e-15 ? state.h_ : 0.0;
}

double fullyWetValue(const Element& cell) { return cell.isFullyWet() ? 1.0 : 0.0; }

// The order inside the loop matters: the state is set first, the fully-wet flag is then judged
// from it, and the kept hydraulic state comes last because it replaces parts of the start state
// that setStateAt has just been given. The depth and velocity arrays need one value per cell.
void restoreHydraulics(Grid& grid, const HydraulicArrays& arrays, double minWaterDepth) {
  // The held depth also decides for the fully-wet flag: where it is present, fullyWet is indexed
  // without a check of its own, so the two arrays must be filled together.
  const bool held = !arrays.heldDepth.empty();
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& cell = grid.getElement(i);
    setStateAt(cell.consVar_, cell.startState(), held ? arrays.heldDepth[i] : arrays.depth[i], arrays.u[i], arrays.v[i],
               cell.getCenter().z);
    // The flag is stored as 0 or 1, and 0.5 separates the two. Without it, the fallback uses the
    // depth and water surface just set, so it must stay ahead of the hydraulic state setters
    // below, which change wse_.
    cell.setFullyWet(held ? arrays.fullyWet[i] > 0.5
                          : cell.consVar_.h_ > minWaterDepth && cell.allNodesWet(cell.startState().wse_, 0.0));
    if (!arrays.frictionValue.empty()) frictionValueQuantity().set(cell, arrays.frictionValue[i]);
    // Arrays and quantities are matched by position alone, so the caller must fill hydraulicState
    // in the order of hydraulicStateQuantities.
    for (std::size_t q = 0; q < arrays.hydraulicState.size(); ++q)
      hydraulicStateQuantities()[q].set(cell, arrays.hydraulicState[q][i]);
  }
}

// The position of the entries is part of the contract: restoreBed takes the last one for the layer
// count, so a new quantity has to go before number_layers. That entry's setter also keeps a
// reference to the parameters, so the list must not outlive them.
std::vector<BedQuantity> bedQuantities(const SedParameters& parameters) {
  std::vector<BedQuantity> list;
  list.push_back({"z_bed", [](const ElementV& e) { return e.getCenter().z; },
                  [](ElementV& e, double v) { e.setBedElevation(v); }});
  list.push_back({"z_bed_old", [](const ElementV& e) { return e.consVar_.bedElevation_; },
                  [](ElementV& e, double v) {
                    // Restoring the old bed can only lower the lowest bed, not raise it: with a
                    // lowest bed of 9.8, a value of 9.5 makes it 9.5, while 10 leaves it at 9.8.
                    e.consVar_.bedElevation_ = v;
                    e.consVar_.lowestBedElevation_ = std::min(e.consVar_.lowestBedElevation_, v);
                  }});
  for (std::size_t g = 0; g < parameters.getNumGrainClasses(); ++g)
    list.push_back({"beta_cv_grain" + std::to_string(g),
                    [g](const ElementV& e) { return e.getControlVolume().getMixture()[g]; },
                    [g](ElementV& e, double v) { e.getControlVolume().getMixture()[g] = v; }});
  list.push_back({"zdown_cv", [](const ElementV& e) { return e.getControlVolume().getLowerBoundary(); },
                  [](ElementV& e, double v) {
                    // The volume is set by thickness and top, so a new bottom is passed as bottom
                    // plus present thickness: 9.0 with a thickness of 0.1 gives a top of 9.1. The
                    // thickness setter below does the reverse and keeps the bottom, so each value
                    // can be restored without disturbing the other.
                    Korvella::BedloadContrVol& volume = e.getControlVolume();
                    volume.setThickness(volume.getThickness(), v + volume.getThickness());
                  }});
  list.push_back({"thickness_cv",
                  [](const ElementV& e) {
                    const double thickness = e.getControlVolume().getThickness();
                    // A negative thickness stops the run when the value is taken for writing; the
                    // setter makes no such check of its own.
                    KORV_ASSERT(thickness >= 0.0, unit,
                                "node->getSedimentElement()->getControlVolume()->getThickness() >= 0");
                    return thickness;
                  },
                  [](ElementV& e, double v) {
                    Korvella::BedloadContrVol& volume = e.getControlVolume();
                    volume.setThickness(v, volume.getLowerBoundary() + v);
                  }});
  // Written as 1 or 0; on restoring, any value above 0 means armour. The two quantities after zfix
  // can still switch it on.
  list.push_back({"hasArmor", [](const ElementV& e) { return e.getSoil().hasArmor_ ? 1.0 : 0.0; },
                  [](ElementV& e, double v) { e.getSoil().hasArmor_ = !(v <= 0.0); }});
  list.push_back({"zfix", [](const ElementV& e) { return e.getSoil().zFix_; },
                  [](ElementV& e, double v) { e.getSoil().zFix_ = v; }});
  list.push_back({"d90armoured", [](const ElementV& e) { return e.getSoil().d90Armoured_; },
                  [](ElementV& e, double v) {
                    // A positive armour d90 implies armour, so it sets the flag even if hasArmor
                    // was stored as 0. A value of 0 leaves the flag as it was, so it does not undo
                    // what hasArmor restored. The critical erosion stress below follows the same
                    // rule.
                    e.getSoil().d90Armoured_ = v;
                    if (v > 0.0) e.getSoil().hasArmor_ = true;
                  }});
  list.push_back({"taucriticerosion", [](const ElementV& e) { return e.getSoil().tauCriticErosion_; },
                  [](ElementV& e, double v) {
                    e.getSoil().tauCriticErosion_ = v;
                    if (v > 0.0) e.getSoil().hasArmor_ = true;
                  }});
  list.push_back({"number_layers", [](const ElementV& e) { return static_cast<double>(e.getSoil().getNumLayers()); },
                  [&parameters](ElementV& e, double v) {
                    // Placeholder for the new layers: they start with value 0 and a fraction of 0
                    // for each grain class, and layerQuantities then fills them in.
                    const Korvella::GrainMixture empty(&parameters,
                                                       std::vector<double>(parameters.getNumGrainClasses(), 0.0));
                    SoilDescription& soil = e.getSoil();
                    // Appends layers instead of setting their number: a value of 3 adds three at
                    // the bottom of the list, so a soil that already had 2 would end with 5. The
                    // soils must therefore be without layers before a restore, and this setter
                    // must run only once per element.
                    for (double added = 0.0; added < v; added += 1.0) soil.insertLayer(soil.getNumLayers(), 0.0, empty);
                  }});
  return list;
}

// The getters and setters keep l and g by value, since they are called long after the loops that
// made them. They test the layer count at each call, because number_layers changes it during a
// restore.
std::vector<BedQuantity> layerQuantities(const SedParameters& parameters, std::size_t l) {
  std::vector<BedQuantity> list;
  list.push_back({"zdown_layer" + std::to_string(l),
                  [l](const ElementV& e) { return l < e.getSoil().getNumLayers() ? e.getSoil().getLayer(l).getValue() : noLayer; },
                  [l](ElementV& e, double v) {
                    // A value for a layer the soil does not have is dropped without a message.
                    // That is how the -1e32 entries disappear, but it also means the layers must
                    // have been appended before.
                    if (l < e.getSoil().getNumLayers()) e.getSoil().getLayer(l).setValue(v);
                  }});
  for (std::size_t g = 0; g < parameters.getNumGrainClasses(); ++g)
    list.push_back({"beta_layer_grain" + std::to_string(g) + "_layer" + std::to_string(l),
                    [g, l](const ElementV& e) {
                      return l < e.getSoil().getNumLayers() ? e.getSoil().getLayer(l).getMixture()[g] : noLayer;
                    },
                    [g, l](ElementV& e, double v) {
                      if (l < e.getSoil().getNumLayers()) e.getSoil().getLayer(l).getMixture()[g] = v;
                    }});
  return list;
}

// Works in two phases: first all arrays are read into memory, then they are applied. If a read
// throws, the grid is still as it was. The lists and their values run in parallel, so
// values[list][q][e] belongs to quantity q of that list at element e.
void restoreBed(GridV& grid, const SedParameters& parameters,
                const std::function<std::vector<double>(const std::string& name)>& read) {
  const auto readAll = [&](const std::vector<BedQuantity>& quantities) {
    std::vector<std::vector<double>> values;
    for (const BedQuantity& quantity : quantities) values.push_back(read(quantity.name));
    return values;
  };
  std::vector<std::vector<BedQuantity>> lists = {bedQuantities(parameters)};
  std::vector<std::vector<std::vector<double>>> values = {readAll(lists.front())};
  double layers = 0.0;
  // The deepest soil decides how many layer lists are read: counts of 1, 3 and 2 give the lists
  // for layers 0, 1 and 2. Without elements or layers this stays 0 and only the bed list is
  // applied.
  for (const double count : values.front().back()) layers = std::max(layers, count);  // number_layers comes last
  for (std::size_t l = 0; static_cast<double>(l) < layers; ++l) {
    lists.push_back(layerQuantities(parameters, l));
    values.push_back(readAll(lists.back()));
  }
  // A quantity is set at all elements before the next one begins, and the bed list comes first. So
  // every soil has its layers by the time the layer setters run, which would otherwise ignore the
  // values.
  for (std::size_t list = 0; list < lists.size(); ++list)
    for (std::size_t q = 0; q < lists[list].size(); ++q)
      for (std::size_t e = 0; e < grid.getNumElements(); ++e) lists[list][q].set(grid.getElement(e), values[list][q][e]);
}

// Kept apart from bedQuantities because a file may lack these; the reader tests for each by name.
// They are meant to be set after the bed, whose z_bed_old setter also touches lowestBedElevation_.
std::vector<BedQuantity> bedRestartQuantities() {
  return {{"lowest_bed", [](const ElementV& e) { return e.consVar_.lowestBedElevation_; },
           [](ElementV& e, double v) { e.consVar_.lowestBedElevation_ = v; }},
          {"d90_cv", [](const ElementV& e) { return e.getControlVolume().getD90(); },
           [](ElementV& e, double v) { e.getControlVolume().setD90(v); }}};
}

// lowest_bed has to stay first, since readMorphology looks for the first name to decide whether
// the list is in the file. After it come three entries per grain class, so 2 classes give 7
// entries.
std::vector<CellQuantity> bedloadRestartQuantities(std::size_t grainClasses) {
  std::vector<CellQuantity> list;
  list.push_back({"lowest_bed", [](const Element& cell) { return cell.getLowestBedElevation(); },
                  [](Element& cell, double v) { cell.setLowestBedElevation(v); }});
  // A class value of the cell's bed-load record.
  const auto classValue = [](Slice<double> CellSediment::*values, std::size_t g, const std::string& name) {
    // The member pointer and the class are captured by value because the quantity outlives this
    // helper. A cell without a record is skipped, whereas a class index beyond the record's values
    // throws through at().
    return CellQuantity{name + std::to_string(g),
                        [values, g](const Element& cell) {
                          const CellSediment* sediment = cell.getSediment();
                          return sediment != nullptr ? (sediment->*values).at(g) : 0.0;
                        },
                        [values, g](Element& cell, double v) {
                          if (CellSediment* sediment = cell.getSediment()) (sediment->*values).at(g) = v;
                        }};
  };
  for (std::size_t g = 0; g < grainClasses; ++g) {
    list.push_back(classValue(&CellSediment::capacity_, g, "bedload_capacity"));
    list.push_back(classValue(&CellSediment::criticalShields_, g, "critical_shields"));
    list.push_back(classValue(&CellSediment::transportTypeFactor_, g, "suspended_share"));
  }
  return list;
}

const CellQuantity& bendRadiusQuantity() {
  static const CellQuantity quantity = {
      "bend_radius",
      [](const Element& cell) {
        // Both the bed-load record and its curvature object must exist. A cell that lacks either
        // is written as 0 and ignored by the setter.
        const CellSediment* sediment = cell.getSediment();
        return sediment != nullptr && sediment->curvature_ ? sediment->curvature_->getRadiusCurvature().getRadius() : 0.0;
      },
      [](Element& cell, double v) {
        CellSediment* sediment = cell.getSediment();
        if (sediment != nullptr && sediment->curvature_) sediment->curvature_->getRadiusCurvature().setRadius(v);
      }};
  return quantity;
}

std::vector<MdpmEdgeQuantity> mdpmEdgeQuantities(const Grid& grid, std::size_t suspendedClasses) {
  const std::size_t edges = grid.getNumEdges();
  // The first edge decides for the whole grid whether there are records to keep. Once it has one,
  // recordOf insists that every other edge has one too.
  if (edges == 0 || grid.getEdge(0).getSuspensionRecord() == nullptr) return {};
  const auto recordOf = [&grid](std::size_t e) -> const SuspensionGuinot& {
    const SuspensionGuinot* record = grid.getEdge(e).getSuspensionRecord();
    KORV_ASSERT(record != nullptr, unit, "every edge of the mdpm scheme holds its record");
    return *record;
  };
  std::vector<MdpmEdgeQuantity> list;
  for (std::size_t k = 0; k < suspendedClasses; ++k) {
    list.push_back({"upper_concentration" + std::to_string(k), std::vector<double>(edges)});
    for (std::size_t e = 0; e < edges; ++e) list.back().values[e] = recordOf(e).Coben.at(k);
  }
  // The parcel counts have to be stored with the states: the state columns run over all edges
  // without a break, and only the counts tell where an edge's rows begin and end.
  list.push_back({"parcels", std::vector<double>(edges)});
  for (std::size_t e = 0; e < edges; ++e) list.back().values[e] = static_cast<double>(recordOf(e).entityValues_.size());
  // The rows are laid out edge after edge. With counts of 2, 0 and 1 each class has three values:
  // the first two belong to edge 0 and the third to edge 2. restoreMdpmEdges walks the edges in
  // the same order to split them again.
  for (std::size_t k = 0; k < suspendedClasses; ++k) {
    list.push_back({"parcel_state" + std::to_string(k), {}});
    for (std::size_t e = 0; e < edges; ++e)
      for (const std::vector<double>& row : recordOf(e).entityValues_) list.back().values.push_back(row.at(k));
  }
  return list;
}

// The counts have to be read before the parcel states, because their sum is the number of rows to
// ask for. No record is touched until all arrays are in memory, so a failed read or a bad count
// leaves the edges unchanged.
void restoreMdpmEdges(Grid& grid, std::size_t suspendedClasses, const std::string& file,
                      const std::function<std::vector<double>(const std::string& name, std::size_t rows)>& read) {
  const std::size_t edges = grid.getNumEdges();
  std::vector<std::vector<double>> upper, states;
  for (std::size_t k = 0; k < suspendedClasses; ++k) upper.push_back(read("upper_concentration" + std::to_string(k), edges));
  const std::vector<double> counts = read("parcels", edges);
  std::size_t rows = 0;
  for (std::size_t e = 0; e < edges; ++e) {
    // Tested before the cast to an integer, which is undefined for a value out of range. The
    // negated form also catches NaN, for which every comparison is false; -1 and 2.5 are refused
    // as well. The message counts edges from 1.
    if (!(counts[e] >= 0.0 && counts[e] < 2147483648.0 && counts[e] == std::floor(counts[e])))
      korv::fail("The restart file '" + file + "' gives the edge " + std::to_string(e + 1) + " of the mdpm suspension " +
                 KORVtools::toString(counts[e]) + " parcels, which is no count of parcels.");
    rows += static_cast<std::size_t>(counts[e]);
  }
  for (std::size_t k = 0; k < suspendedClasses; ++k) states.push_back(read("parcel_state" + std::to_string(k), rows));
  // Runs on across the edges and is not reset for each of them, because the state columns are
  // continuous. With counts of 2, 0 and 1, edge 2 starts at row 2.
  std::size_t row = 0;
  for (std::size_t e = 0; e < edges; ++e) {
    SuspensionGuinot* record = grid.getEdge(e).getSuspensionRecord();
    // The record may hold more classes than asked for; only the first suspendedClasses values of
    // Coben are overwritten.
    KORV_ASSERT(record != nullptr && record->Coben.size() >= suspendedClasses, unit,
                "every edge of the mdpm scheme holds its record");
    for (std::size_t k = 0; k < suspendedClasses; ++k) record->Coben[k] = upper[k][e];
    // Replaces whatever parcels the edge held before, so a count of 0 leaves it with none. Each
    // new row is sized to the classes first, as the loop below writes by index.
    record->entityValues_.assign(static_cast<std::size_t>(counts[e]), std::vector<double>(suspendedClasses, 0.0));
    for (std::vector<double>& parcel : record->entityValues_) {
      for (std::size_t k = 0; k < suspendedClasses; ++k) parcel[k] = states[k][row];
      ++row;
    }
  }
}

// Gives 0 for a grid without elements or with soils that have no layers; writeMorphology then
// writes no layer quantities at all.
std::size_t mostLayers(const GridV& grid) {
  std::size_t most = 0;
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) most = std::max(most, grid.getElement(e).getSoil().getNumLayers());
  return most;
}

}  // namespace KorvPlane
