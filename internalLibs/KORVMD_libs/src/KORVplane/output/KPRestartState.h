// What a restart file keeps of a plane region, in one place for its two formats (the results
// and restart file RestartHDF5, the CGNS restart file RestartCGNS): the cells' depth (0 where
// it is at most the minimum depth, and as held) and velocity, whether they are fully wet, and
// how a continued run takes them up, and the node quantities of the bed (bed elevation, active
// layer, armour and fixed bed, soil layers) with their value at a bed-load element and how a
// continued run restores it.
//
// Vegetation quantities of every cell: biomass and water_table (0 where a cell has no plants),
// and for a continued run the state of the plants and of the model's schedules.
//
// Suspended-load quantities of every cell: suspended_volume<k> for the suspended classes k (the
// cells carry their suspended states), and for a continued run the water of their last update.
//
// Bed quantities in file order: z_bed, z_bed_old, beta_cv_grain<g>, zdown_cv, thickness_cv,
// hasArmor, zfix, d90armoured, taucriticerosion, number_layers (which appends that many layers
// to each soil), then per soil layer l zdown_layer<l> and beta_layer_grain<g>_layer<l>, -1e32
// where a node has fewer layers (a continued run stores only the values of layers it has).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KorvPlane {

class Element;
class ElementV;
class Grid;
class GridV;
class SedParameters;
struct ConsVar;
struct TmpVarElemVegetation;

// The depth a results file shows of a cell: 0 where it is at most the minimum depth (dry).
double restartDepth(const ConsVar& state, double minWaterDepth);

// What only a continued run reads of every cell, beside Depth, VelocityX and VelocityY: the
// depth as the cell holds it, also the little water of a dry one, and whether the cell is
// fully wet by the rule of the step that ended there (its corners against the bed before that
// step moved it), 1 or 0.
inline const char* const heldDepthName = "held_depth";
inline const char* const fullyWetName = "fully_wet";
// With them whether the run had taken its first step (OutputTime::firstStepTaken), 1 or 0.
inline const char* const firstStepTakenName = "first_step_taken";
double fullyWetValue(const Element& cell);

// A cell quantity that only a continued run reads (beside those of the results): its name, its
// value at a cell and how a continued run restores it.
struct CellQuantity {
  std::string name;
  std::function<double(const Element&)> get;
  std::function<void(Element&, double)> set;
};
// With a morphological cycle the cell's start state, from which the next hydraulic step's fluxes
// are formed (at a cycle's end, where every output falls, that of the water the depth-only steps
// moved; a file of a run whose cycles dropped that water holds its last hydraulic step's):
// hydraulic_depth, hydraulic_velocity_x and hydraulic_velocity_y, kept where the region cycles;
// the water surface of the start state follows the depth.
const std::vector<CellQuantity>& hydraulicStateQuantities();

// One solution's hydraulic arrays, one value per cell; heldDepth and fullyWet are empty when
// the file was written without them, frictionValue when written before it kept it,
// hydraulicState (one array per hydraulicStateQuantities) where the run did not cycle.
struct HydraulicArrays {
  std::vector<double> depth, u, v, heldDepth, fullyWet, frictionValue;
  std::vector<std::vector<double>> hydraulicState;
};
// The state of every cell as a continued run starts it: the held depth (else Depth) and the
// velocities, with the old values, speed, direction, v/u, the centre's bed and the water
// surface following, the start state then from the hydraulic state where kept; the fully-wet
// flag as kept, else by depth and corners; the friction value as kept.
void restoreHydraulics(Grid& grid, const HydraulicArrays& arrays, double minWaterDepth);
// What a continued run's hydraulics took up besides the state: whether the run that wrote it
// had taken its first step, and whether the cells' friction values are those of its last step
// (the friction and turbulence then follow from them as that step's end gave them).
struct ContinuedHydraulics {
  bool firstStepTaken = false;
  bool frictionValues = false;
};

// friction_value: the cell's friction value (its roughness as its law reads it, which the
// plants and grain_size_friction set), kept with the hydraulic state.
const CellQuantity& frictionValueQuantity();
// Of the suspended load: suspended_load_water_volume, the cell's water at the update that
// gave its concentrations (from which a continued run takes them anew; 0, and not restored,
// where a cell keeps no such record).
const std::vector<CellQuantity>& suspendedLoadRestartQuantities();
// Of the plants: vegetated, uprooted, initial_period, bed_at_stop, carrying_capacity and
// friction_value (frictionValueQuantity, which the plants set; its law follows from it, which
// the vegetation model restores).
const std::vector<CellQuantity>& vegetationRestartQuantities();
// Of the bed load: lowest_bed, the lowest level the cell's centre has stood at (which apparent
// cohesion reads), then per grain class g of the cell's last bed-load step bedload_capacity<g>,
// critical_shields<g> and suspended_share<g> (the share in suspension the bed load leaves to
// the suspended load), which the suspended load reads before the next bed-load step (the pickup
// limit, the critical shear stress from the bed load). A cell without a bed-load record has 0
// for each and is not restored.
std::vector<CellQuantity> bedloadRestartQuantities(std::size_t grainClasses);
// bend_radius: the radius of the bend the cell's bed load turns in (0, and not restored, in a
// cell without); written with the bed, restored once the bed-load calculus has made the bends.
const CellQuantity& bendRadiusQuantity();
// The attributes of the first vegetation quantity of an output that hold its schedule.
inline const char* const growthTimesPassedName = "growth_times_passed";
inline const char* const waterTableTimesPassedName = "water_table_times_passed";
inline const char* const initialBiomassName = "initial_biomass";

// One cell quantity of the vegetation: its name and its place in a cell's plants.
struct VegetationQuantity {
  const char* name;
  double& (*value)(TmpVarElemVegetation&);
};
// biomass, water_table.
const std::vector<VegetationQuantity>& vegetationQuantities();

// The name of the suspended volume of class k: "suspended_volume<k>".
std::string suspendedVolumeName(std::size_t k);
// A cell's suspended volume of class k, and how a continued run restores it; a cell without a
// suspended state or a class beyond its classes is a failed internal condition.
double suspendedVolume(const Element& cell, std::size_t k);
void restoreSuspendedVolume(Element& cell, std::size_t k, double volume);

// One node quantity of the bed: its name, its value at a bed-load element and how a continued
// run restores it.
struct BedQuantity {
  std::string name;
  std::function<double(const ElementV&)> get;
  std::function<void(ElementV&, double)> set;
};

// The quantities of the bed, active layer and soil in file order, before the layers.
std::vector<BedQuantity> bedQuantities(const SedParameters& parameters);
// The quantities of soil layer l: its bottom, then its fractions.
std::vector<BedQuantity> layerQuantities(const SedParameters& parameters, std::size_t l);
// The node quantities that only a continued run reads: lowest_bed, the lowest bed the node has
// reached (failure of deposited material, apparent cohesion), and d90_cv, the d90 of the active
// layer as the run holds it (the bed update refreshes it only where the friction or the bed
// forms read it, so it is no function of the mixture), restored after the bed; with them the
// steps of the region since its last gravitational transport (of a cycle_step above 0).
std::vector<BedQuantity> bedRestartQuantities();
inline const char* const gravitationalStepsName = "gravitational_steps";
// What a continued bed restored beside the bed itself; a file written before it kept them
// holds neither.
struct ContinuedBed {
  std::optional<double> gravitationalSteps;  // the region's steps since its last gravitational transport
  bool d90 = false;                          // the control volumes' d90
  std::vector<double> bendRadii;             // per cell, bendRadiusQuantity
};
// What an object of the region keeps from one step to the next beside the cells, nodes and
// edges (the slope of a dynamic-slope hydrograph, what a dredge took in its last step), by a
// name unique in the region: its values.
using KeptStates = std::map<std::string, std::vector<double>>;

// What the edges of the "mdpm" suspended load keep for their next step: per suspended class k
// upper_concentration<k> of every edge, parcels (the number of parcel rows of every edge) and
// per class parcel_state<k> (the rows of all edges one after the other). Without the scheme's
// edge records there is nothing to keep.
struct MdpmEdgeQuantity {
  std::string name;
  std::vector<double> values;
};
std::vector<MdpmEdgeQuantity> mdpmEdgeQuantities(const Grid& grid, std::size_t suspendedClasses);
// Restores the edges' records from the values of those names that read gives (rows of them),
// every array read first; a parcel count that is no count is an error naming the file.
void restoreMdpmEdges(Grid& grid, std::size_t suspendedClasses, const std::string& file,
                      const std::function<std::vector<double>(const std::string& name, std::size_t rows)>& read);

// The most soil layers of any bed-load element.
std::size_t mostLayers(const GridV& grid);
// Restores the bed of every bed-load element from the arrays that read gives by quantity name,
// one value per element: those of bedQuantities, then those of as many layers as number_layers
// asks for at most. Every array is read before the bed changes.
void restoreBed(GridV& grid, const SedParameters& parameters,
                const std::function<std::vector<double>(const std::string& name)>& read);

}  // namespace KorvPlane
