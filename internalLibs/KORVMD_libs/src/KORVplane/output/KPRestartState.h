// What a restart file keeps of a plane region, in one place for its two formats (the results
// and restart file RestartHDF5, the CGNS restart file RestartCGNS): the cells' depth (0 where
// it is at most the minimum depth) and velocity and how a continued run takes them up, and the
// node quantities of the bed (bed elevation, active layer, armour and fixed bed, soil layers)
// with their value at a bed-load element and how a continued run restores it.
//
// Vegetation quantities of every cell: biomass and water_table (0 where a cell has no plants).
//
// Suspended-load quantities of every cell: suspended_volume<k> for the suspended classes k (the
// cells carry their suspended states).
//
// Bed quantities in file order: z_bed, z_bed_old, beta_cv_grain<g>, zdown_cv, thickness_cv,
// hasArmor, zfix, d90armoured, taucriticerosion, number_layers (which appends that many layers
// to each soil), then per soil layer l zdown_layer<l> and beta_layer_grain<g>_layer<l>, -1e32
// where a node has fewer layers (a continued run stores only the values of layers it has).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace KorvPlane {

class Element;
class ElementV;
class GridV;
class SedParameters;
struct ConsVar;
struct TmpVarElemVegetation;

// The depth a restart file holds of a cell.
double restartDepth(const ConsVar& state, double minWaterDepth);
// A cell's state as a continued run starts it from depth and velocity: the old values, speed,
// direction, v/u, the centre's bed and the water surface follow.
void restoreHydraulicState(Element& element, double h, double u, double v);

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
// The most soil layers of any bed-load element.
std::size_t mostLayers(const GridV& grid);
// Restores the bed of every bed-load element from the arrays that read gives by quantity name,
// one value per element: those of bedQuantities, then those of as many layers as number_layers
// asks for at most. Every array is read before the bed changes.
void restoreBed(GridV& grid, const SedParameters& parameters,
                const std::function<std::vector<double>(const std::string& name)>& read);

}  // namespace KorvPlane
