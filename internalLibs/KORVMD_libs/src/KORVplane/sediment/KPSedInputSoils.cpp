// The soil columns, active layers and fixed bed of the control volumes (SedInput's soil path).
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRfixbed2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

// The limit serves twice in interpolateSoils: a new bottom nearer than this to a present one is
// not inserted, and a layer thinner than this is merged.
constexpr double sameBottom = 0.01;  // [m] layer bottoms closer than this are one bottom

void report(int level, const std::string& text) { Korvella::getMessageReporter().report(level, text); }

// A cell's share of the control volumes at its corners: 0.3333 (not one third) of a triangle,
// a quarter of a quadrilateral.
double cornerWeight(const Element& cell) { return cell.getArea() * (cell.isTriangle() ? 0.3333 : 0.25); }

// Inserts a layer with bottom b so that the bottoms decrease strictly from the top.
void insertByBottom(SoilDescription& soil, double b, const Korvella::GrainMixture& empty) {
  // Counts the bottoms above b, so the new layer goes in front of the first bottom that is not
  // higher: with bottoms 9 and 7, b = 8 gets position 1. The code that reads a layer's top from
  // the bottom of the layer before it relies on this order.
  std::size_t position = 0;
  while (position < soil.getNumLayers() && soil.getLayer(position).getValue() > b) ++position;
  soil.insertLayer(position, b, empty);
}

}  // namespace

// Works in two passes per control volume: the first collects the layer bottoms of all surrounding
// cells, the second fills each resulting layer with the weighted mixture of the template layers
// that span it. With z = 10 and templates of bottoms -1, -3 and -2, the column gets the bottoms 9,
// 8 and 7. It needs cellSoils_ filled for every cell, and replaces whatever soil the element had.
void SedInput::interpolateSoils(GridV& gridV, Grid& grid) {
  const std::size_t n = sedParams_.getNumGrainClasses();
  const Korvella::GrainMixture empty = emptyMixture();
  std::vector<double> acc(n);
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    element.soil_ = std::make_unique<SoilDescription>();
    SoilDescription& soil = *element.soil_;
    const double z = element.getCenter().z;
    for (const Element* cell : element.cells_) {
      const SoilDescription& templ = *cellSoils_[static_cast<std::size_t>(cell->getInternIdx())];
      // The armour values are not averaged: the largest of the surrounding cells counts, so one
      // armoured cell is enough to set hasArmor_ for the control volume.
      soil.d90Armoured_ = std::max(soil.d90Armoured_, templ.d90Armoured_);
      soil.tauCriticErosion_ = std::max(soil.tauCriticErosion_, templ.tauCriticErosion_);
      for (std::size_t l = 0; l < templ.getNumLayers(); ++l) {
        // Template bottoms are relative to the ground and therefore negative, while the soil of a
        // control volume keeps absolute elevations, measured from the element's centre.
        const double b = z + templ.getLayer(l).getValue();
        if (b > z) {
          report(1, "SedInput: bottom layer level would be above elementV centre => this ist not possible!\n "
                    "(Layer elevations must be given 'negative').");
          continue;
        }
        // Compares with every bottom already present. The first one inserted stays as it is, so of
        // 9.000 and 8.995 only the one met first becomes a layer bottom.
        bool known = false;
        for (std::size_t k = 0; k < soil.getNumLayers() && !known; ++k)
          known = std::fabs(soil.getLayer(k).getValue() - b) < sameBottom;
        if (!known) insertByBottom(soil, b, empty);
      }
    }
    // Set only after all cells have contributed, since either limit may come from any one of them.
    soil.hasArmor_ = soil.d90Armoured_ > 0.0 || soil.tauCriticErosion_ > 0.0;

    for (std::size_t v = 0; v < soil.getNumLayers(); ++v) {
      const double bottom = soil.getLayer(v).getValue();
      // The first layer starts at the ground; each further one starts at the bottom of the layer
      // above, which is why the bottoms must already be complete and sorted here.
      const double top = v == 0 ? z : soil.getLayer(v - 1).getValue();
      std::fill(acc.begin(), acc.end(), 0.0);
      double weights = 0.0;
      for (const Element* cell : element.cells_) {
        const SoilDescription& templ = *cellSoils_[static_cast<std::size_t>(cell->getInternIdx())];
        for (std::size_t l = 0; l < templ.getNumLayers(); ++l) {
          const double down = z + templ.getLayer(l).getValue();
          const double up = l == 0 ? z : z + templ.getLayer(l - 1).getValue();
          // A template layer without thickness would have no interval to compare with, for example
          // a first layer with bottom 0, or two equal bottoms in a row.
          if (down == up) {
            std::ostringstream text;
            text << "layer top and layer bottom are identical (down_hyd: " << down << "; top_hyd: " << up
                 << ")...this is not allowed.";
            KORV_ASSERT(false, "KORVplane/KPSedInput", text.str());
          }
          // A template layer contributes only if it spans the whole target layer. In the example
          // with z = 10, the layer from 9 to 8 lies inside the 9 to 7 layer of the first template
          // and the 10 to 8 layer of the second, so both count. From 8 to 7 only the first one
          // does, and the other cell's weight is left out of the divisor too.
          if (down <= bottom && up >= top) {
            const double w = cornerWeight(*cell);
            weights += w;
            const Korvella::GrainMixture& fractions = templ.getLayer(l).getMixture();
            for (std::size_t k = 0; k < n && k < fractions.size(); ++k) acc[k] += w * fractions[k];
            break;
          }
        }
      }
      // The layers were inserted with the empty mixture, so material found here means that the
      // layer has been filled before.
      Korvella::GrainMixture& mixture = soil.getLayer(v).getMixture();
      if (mixture.hasMaterial())
        report(1, "ERROR at initialization of layers and mixtures. 'Mixture is already defined'.\nPlease contact the "
                  "KORVELLA team and report this problem.\nThe program can not be started.");
      // Dividing by the weights that really contributed keeps the shares independent of how many
      // cells reach this depth. If none contributed, every class gets the same share, 0.25 each
      // with four classes.
      for (std::size_t k = 0; k < n; ++k)
        mixture[k] = std::fabs(weights) > 1e-30 ? acc[k] / weights : 1.0 / static_cast<double>(n);
    }

    // Thin layers merge into the layer below them.
    std::vector<bool> thin(soil.getNumLayers(), false);
    for (std::size_t v = 1; v < soil.getNumLayers(); ++v) {
      Korvella::SoilLayer& above = soil.getLayer(v - 1);
      const double thickness = above.getValue() - soil.getLayer(v).getValue();
      if (thickness < 0.0)
        report(1, "ERROR at initialization of layers and mixtures. 'Top' is below 'Down'.\nPlease contact the "
                  "KORVELLA team and report this problem.\nThe simulation cannot be started!");
      if (thickness < sameBottom) {
        // The upper layer keeps its own mixture and takes over the lower bottom; the lower layer
        // is only marked, because removing it now would shift the indices that the loop and the
        // marks use.
        above.setValue(soil.getLayer(v).getValue());
        thin[v] = true;
      }
    }
    // Removal runs from the last layer to the first so that the marks still match the layers not
    // yet visited.
    for (std::size_t v = thin.size(); v-- > 0;)
      if (thin[v]) soil.removeLayer(v);
  }

  // A cell whose template has no layers overrides its neighbours: every control volume at its
  // corners loses its column. Unless node values or a mesh file say otherwise, initFixedBed then
  // puts the fixed bed there at ground level.
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    if (cellSoils_[c]->getNumLayers() > 0) continue;
    for (Korvella::Node* node : grid.getElement(c).corners()) node->getSedimentElement()->getSoil().clearLayers();
  }
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    const SoilDescription& soil = gridV.getElement(e).getSoil();
    if (n == 1 && soil.getNumLayers() > 1)
      report(4, "SedInput: An ElementV has more than 1 layer defined. This should never happen in single-grain "
                "simulations!");
    for (std::size_t jj = 1; jj < soil.getNumLayers(); ++jj)
      KORV_ASSERT(soil.getLayer(jj).getValue() < soil.getLayer(jj - 1).getValue(), "KORVplane/KPSedInput",
                  "gridV.getElement(ee)->getSoil()->getLayer(jj)->getBottom() < "
                  "gridV.getElement(ee)->getSoil()->getLayer(jj - 1)->getBottom()");
  }
}

// Starts from the mixture of the top layer, so the soils must be interpolated first. A control
// volume without layers gets the empty mixture, and the Gessler option changes nothing for it.
void SedInput::initControlVolumes(GridV& gridV, const KORVparse::IRkorvplane& input) {
  const KORVparse::IRmorphparam2d* parameter = input.morph_ptr->morphparam_ptr;
  KORV_ASSERT(parameter != nullptr, "KORVplane/KPSedInput", "morphology.morphparam_ptr != nullptr");
  const bool gessler = KORVtools::toUpperCase(parameter->control_volume_initial) == "GESSLER";
  const std::size_t n = sedParams_.getNumGrainClasses();
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    const SoilDescription& soil = element.getSoil();
    Korvella::GrainMixture mixture = emptyMixture();
    if (soil.getNumLayers() > 0) {
      const Korvella::GrainMixture& top = soil.getTopLayer().getMixture();
      mixture = top;
      if (gessler && element.getNumEdges() > 0) {
        // Gessler: the share of each class that stays at rest under the initial flow.
        double hMean = 0.0, uMean = 0.0, hMin = 1e15, uMin = 1e15;
        for (std::size_t k = 0; k < element.getNumEdges(); ++k) {
          const Element& cell = *element.getEdge(k).cell_;
          hMean += cell.consVar_.h_;
          uMean += cell.startState().speed();
          hMin = std::min(hMin, cell.consVar_.h_);
          uMin = std::min(uMin, cell.startState().speed());
        }
        hMean /= static_cast<double>(element.getNumEdges());
        uMean /= static_cast<double>(element.getNumEdges());
        const double d90 = top.getCharacteristicDiameter(0.9);
        const double dg = top.getGeometricMeanDiameter();
        // Logarithmic velocity law with 2.5 times d90 as roughness: c is the ratio of mean to
        // shear velocity. It is positive only while 11 hMean exceeds 2.5 d90; otherwise the class
        // loop below does not run, sum stays 0 and the top layer's mixture is kept.
        const double c = 2.5 * std::log(11.0 * hMean / (2.5 * d90));
        const double y = c * c * 9.81 * 1.65;
        const double thetaMixture = uMean * uMean / (dg * y);
        // The value -1 marks a class for which no share at rest was computed; real shares lie
        // between 0 and 1.
        std::vector<double> atRest(n, -1.0);
        double sum = 0.0;
        for (std::size_t k = 0; k < n && c > 0.0; ++k) {
          const double theta = uMean * uMean / (sedParams_.getGrainDiameter(k) * y);
          // Written as a negation so that a NaN is skipped as well as zero, which still water
          // gives and which would otherwise be a divisor in the next line.
          if (!(theta > 0.0)) continue;
          // Normal distribution around the critical value 0.047: theta = 0.047 leaves half of the
          // class at rest, theta = 0.094 about 0.159 and theta = 0.0235 about 0.977.
          atRest[k] = 0.5 * (1.0 + std::erf((0.047 / theta - 1.0) / (0.5 * std::sqrt(2.0))));
          sum += top[k] * atRest[k];
        }
        // The smallest depth and speed are tested, not the means, so a single shallow or slow cell
        // keeps the top layer's mixture. Dividing by sum brings the shares back to a total of 1:
        // two classes of 0.5 each with 0.159 and 0.5 at rest become about 0.24 and 0.76.
        if (hMin > 0.05 && uMin > 0.05 && thetaMixture > 0.03 && sum > 0.0)
          for (std::size_t k = 0; k < n; ++k)
            if (atRest[k] >= 0.0) mixture[k] = top[k] * atRest[k] / sum;
      }
    }
    element.controlVolume_ = makeControlVolume(element, *parameter, mixture);
  }
}

std::unique_ptr<Korvella::BedloadContrVol> SedInput::makeControlVolume(const ElementV& element,
                                                                       const KORVparse::IRmorphparam2d& parameter,
                                                                       Korvella::GrainMixture mixture) const {
  // One entry per edge, in edge order, so a material can appear several times in the list.
  std::vector<int> materials;
  for (std::size_t k = 0; k < element.getNumEdges(); ++k) materials.push_back(element.getEdge(k).cell_->materialIndex_);
  const double thickness = Korvella::planeConstantThickness(parameter.control_volume_thickness_index,
                                                            parameter.control_volume_thickness, materials, sedParams_);
  return Korvella::createBedloadContrVol(sedParams_, parameter.control_volume_type, thickness,
                                         parameter.control_volume_factor, std::move(mixture));
}

// Sets only zFix_; fitLayersToFixedBed later cuts the layers to it. The soils must exist already,
// and the morphology must have a bed material block, since its pointer is used unchecked.
void SedInput::initFixedBed(GridV& gridV, Grid& grid, const KORVparse::IRkorvplane& input) {
  const KORVparse::IRfixbed2d* fixedBed = input.morph_ptr->bedmat_ptr->fixbed_ptr;
  const std::string type = fixedBed != nullptr ? KORVtools::toUpperCase(fixedBed->type) : "";
  // The mesh sets the level through the corners of the cells, so the default from the layer
  // bottoms is not computed in this case.
  if (type == "MESHFILE") {
    const std::string path = Korvella::resolvePath(fixedBed->file, "");
    report(3, "SedInput: The geometry file '" + path + "' with the fixed bed elevations is read from file");
    readFixedBedMesh(grid, path);
    return;
  }
  bool warned = false;
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    SoilDescription& soil = element.getSoil();
    const double z = element.getCenter().z;
    // Without layers there is nothing to erode, so the fixed bed lies at the ground itself.
    soil.zFix_ = soil.getNumLayers() == 0 ? z : soil.getLowestLayer().getValue();
    if (soil.zFix_ > z) {
      soil.zFix_ = z;
      if (!warned)
        report(2, "SedInput: The fixed bed elevation may not be above the ground!\nThe fixed bed elevation is set to "
                  "the ground level!");
      warned = true;
    }
  }
  // The node values come on top of the default above: nodes that are not listed keep their lowest
  // layer bottom.
  if (type != "NODES") return;
  warned = false;
  for (std::size_t i = 0; i < fixedBed->node_ids.size() && i < fixedBed->zb_fix.size(); ++i) {
    Korvella::Node* node = grid.findNode(fixedBed->node_ids[i]);
    if (node == nullptr)
      korv::fail("FIXED_BED of type 'nodes': the node #" + std::to_string(fixedBed->node_ids[i]) +
                 " could not be found in the mesh.\nPlease correct node_ids in the command file.");
    const double v = fixedBed->zb_fix[i];
    double& zFix = node->getSedimentElement()->getSoil().zFix_;
    // A value of -100 or lower is not used as an elevation; it puts the fixed bed at the ground of
    // the node without a warning.
    if (v <= -100.0) zFix = node->z;
    else if (v > node->z) {
      zFix = node->z;
      if (!warned)
        report(2, "SedInput: The fixed bed elevation is above the ground level!\nError occured during reading of "
                  "node-string for node #" + std::to_string(node->number) +
                  "\nFixed bed elevation is set to the ground level.");
      warned = true;
    } else zFix = v;
  }
}

void SedInput::readFixedBedMesh(Grid& grid, const std::string& path) {
  Grid fixBedGrid;
  fixBedGrid.setGeometryLimits(grid.getMaxQuadrilateralAngle(), grid.getMinAspectRatio(), grid.getMinAreaRatio());
  InputSMS().read(path, fixBedGrid);
  // Nodes are later matched by cell index and corner position alone, so both counts must agree.
  // Equal counts do not prove equal numbering; the mesh must be a copy of the grid with other
  // elevations.
  if (grid.getNumNodes() != fixBedGrid.getNumNodes())
    korv::fail("The fixed bed mesh '" + path + "': your grid has " + std::to_string(grid.getNumNodes()) +
               " nodes while the fixbed grid has " + std::to_string(fixBedGrid.getNumNodes()) +
               ". Here, we actually expect that the grids are equivalent and the nodes might only have slight "
               "coordinate changes.");
  if (grid.getNumElements() != fixBedGrid.getNumElements())
    korv::fail("The fixed bed mesh '" + path + "': your grid has " + std::to_string(grid.getNumElements()) +
               " elements while the fixbed grid has " + std::to_string(fixBedGrid.getNumElements()) +
               ". Here, we actually expect that the grids are equivalent and the nodes might only have slight "
               "coordinate changes.");
  bool warned = false;
  for (std::size_t c = 0; c < fixBedGrid.getNumElements(); ++c) {
    const Element& fixed = fixBedGrid.getElement(c);
    const Element& cell = grid.getElement(c);
    for (std::size_t j = 0; j < cell.getNumNodes() && j < fixed.getNumNodes(); ++j) {
      const Korvella::Node& node = cell.getNode(j);
      // A node shared by several cells is written once for each of them, and the last cell
      // decides.
      double& zFix = node.getSedimentElement()->getSoil().zFix_;
      zFix = fixed.getNode(j).z;
      if (zFix > node.z) {
        zFix = node.z;
        if (!warned)
          report(2, "SedInput: The fixed bed elevation may not be above the ground!\nError occured for element #" +
                        std::to_string(cell.getExternIdx()) +
                        "\nFixed bed elevation is set to the ground level. (No more warnings are shown).");
        warned = true;
      }
    }
  }
}

// Needs the control volumes and zFix_, and leaves every soil with at least one layer. The first
// loop cuts the columns, the second fills the empty ones.
void SedInput::fitLayersToFixedBed(GridV& gridV) {
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    SoilDescription& soil = element.getSoil();
    Korvella::BedloadContrVol& volume = element.getControlVolume();
    const double z = element.getCenter().z;
    // Passes the unchanged thickness together with the ground level, because the lower boundary
    // read next depends on both.
    volume.setThickness(volume.getThickness(), z);
    // The fixed bed cuts into the active layer, so no soil remains below it. With ground 10,
    // thickness 0.2 and fixed bed 9.9, the layers go and the thickness becomes 0.1.
    if (soil.zFix_ > volume.getLowerBoundary()) {
      soil.clearLayers();
      volume.setThickness(std::max(0.0, z - soil.zFix_), z);
      continue;
    }
    std::size_t l = 0;
    while (l < soil.getNumLayers()) {
      Korvella::SoilLayer& layer = soil.getLayer(l);
      // The soil below the active layer begins at its lower boundary, not at the ground. With that
      // boundary at 9.8, fixed bed 8.5 and bottoms 9, 8 and 7, the first layer stays, the second
      // is raised to end at 8.5 and the third is removed.
      const double upper = l == 0 ? volume.getLowerBoundary() : soil.getLayer(l - 1).getValue();
      if (upper <= soil.zFix_) {
        // The next layer moves up to index l, so l must not advance here.
        soil.removeLayer(l);
        continue;
      }
      if (layer.getValue() < soil.zFix_) layer.setValue(soil.zFix_);
      ++l;
    }
  }
  const Korvella::GrainMixture empty = emptyMixture();
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    SoilDescription& soil = gridV.getElement(e).getSoil();
    // The placeholder has no material and ends at the fixed bed; it lets later code ask for the
    // top or lowest layer without checking for an empty column.
    if (soil.getNumLayers() == 0) soil.insertLayer(0, soil.zFix_, empty);
  }
}

void SedInput::initSublayer(GridV& gridV) {
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    SoilDescription& soil = element.getSoil();
    // The top layer goes when the active layer reaches down to its bottom, as nothing of it is
    // left below. The last layer is kept even then, so the column never becomes empty.
    if (soil.getNumLayers() > 1 &&
        element.getControlVolume().getLowerBoundary() - soil.getTopLayer().getValue() <= 1e-15)
      soil.removeLayer(0);
  }
}

}  // namespace KorvPlane
