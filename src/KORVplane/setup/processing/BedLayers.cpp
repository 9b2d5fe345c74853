// The bed material of every cell at the start (ModelContracts.h, morphology): the active-layer
// thickness (AcLThick), the bottoms of the two sublayers (SubLayEl), the uppermost sublayer
// (SubLayId), the grain fractions of the active layer and of both sublayers in their fraction
// groups (GrFrAcL1..4, GrFrSL01..04, GrFrSL11..14) and the median grain size of the active layer
// (MSedSize).
//
// From the soil of the cell: a layer bottom lies at the mesh surface plus the layer's z_rel.
//   - The active layer reaches from the bed (BottomEl) down by the thickness rule of the kernels
//     (ActiveLayerType: constant thickness, or factor x max(d90, first class diameter) of the
//     top layer's mixture), but not below the floor, the bottom of the soil's lowest layer. It
//     holds the top layer's mixture.
//   - One layer: the active layer lies on sublayer 1, the rest of the layer down to its bottom
//     (SubLayId 1, SubLayEl = (active-layer bottom, layer bottom)); sublayer 0 is empty.
//   - Two layers: sublayer 0 is the rest of the top layer, sublayer 1 the second layer (SubLayId
//     0, SubLayEl = the two layer bottoms), each with its layer's mixture. An active layer that
//     reaches below the top layer leaves sublayer 0 empty and lies on sublayer 1.
//   - A soil without layers has no material: thickness 0, both sublayers empty at the bed.
// With the bed material of an earlier run ("BEDMATERIAL/INITIAL"), every field but MSedSize is
// that run's at the given time; MSedSize follows from the active-layer fractions of that run.
#include "BedMaterial.h"
#include "CellFields.h"
#include "CellRestart.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "catalogue/Catalogue.h"
#include "dataio/ICommandFileReader.h"
#include "kernels/morphology/GrainSizes.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>
#include <functional>

namespace setup {

namespace {

namespace morphology = model::morphology;
using Fractions = std::array<double, morphology::MaxGrainClasses>;

struct CellBed {
  double activeThickness = 0.0;
  Fractions active{};
  std::array<Fractions, 2> sublayer{};  // sublayer 0, sublayer 1
  std::array<double, 2> sublayerBottom{};
  std::int32_t uppermostSublayer = morphology::OnSublayer1;
};

// The grain classes: their number and the bounds of their size ranges.
struct GrainClasses {
  std::int32_t count = 0;
  Fractions meanDiameter{}, lowerBound{}, upperBound{};
};

Fractions slotsOf(api::IContent* parameter) {
  Fractions slots{};
  for (std::uint32_t k = 0; k < slots.size() && k < parameter->getSize(); ++k) slots[k] = parameter->getReal(0, k);
  return slots;
}

GrainClasses grainClassesOf(api::IContent* content) {
  GrainClasses classes;
  classes.count = std::min(content->getParent(model::GrainCount)->getInteger(), morphology::MaxGrainClasses);
  classes.meanDiameter = slotsOf(content->getParent(model::GrainMeanDiameters));
  classes.lowerBound = slotsOf(content->getParent(model::GrainLowerBounds));
  classes.upperBound = slotsOf(content->getParent(model::GrainUpperBounds));
  return classes;
}

// The grain size at which the cumulative fraction reaches x, as the kernels compute it.
double grainSizeAtFraction(const GrainClasses& classes, const Fractions& fractions, double x) {
  return kernels::grainSizeAtFraction(
      classes.count, fractions.data(), x, [&](int k) { return classes.lowerBound[static_cast<std::size_t>(k)]; },
      [&](int k) { return classes.upperBound[static_cast<std::size_t>(k)]; });
}

// The inputs of the layers computed from the soils.
struct SoilBedInputs {
  const MeshKP* mesh;
  api::IContent* bed;
  api::IContent* soilOfCell;
  api::IContent* mixtures;
  api::IContent* layerMixtures;
  api::IContent* layerElevations;
  std::int32_t activeLayerRule;
  double activeLayerFactor, activeLayerThickness;
  GrainClasses classes;
};

SoilBedInputs soilBedInputsOf(api::IContent* content) {
  SoilBedInputs in{};
  in.mesh = &meshOf(content);
  in.bed = content->getParent(model::BottomElevation);
  in.soilOfCell = content->getParent(model::CellSoils);
  in.mixtures = content->getParent(model::MixtureFractions);
  in.layerMixtures = content->getParent(model::SoilLayerMixtures);
  in.layerElevations = content->getParent(model::SoilLayerElevations);
  in.activeLayerRule = content->getParent(model::ActiveLayerTypeParameter)->getInteger();
  in.activeLayerFactor = content->getParent(model::ActiveLayerFactorParameter)->getReal();
  in.activeLayerThickness = content->getParent(model::ActiveLayerThicknessParameter)->getReal();
  in.classes = grainClassesOf(content);
  return in;
}

Fractions mixtureFractions(const SoilBedInputs& in, std::int32_t mixture) {
  Fractions fractions{};
  for (std::int32_t k = 0; k < in.classes.count; ++k)
    fractions[static_cast<std::size_t>(k)] =
        in.mixtures->getReal(static_cast<std::uint32_t>(mixture), static_cast<std::uint32_t>(k));
  return fractions;
}

// The thickness rule of the kernels with its floor limit.
double activeLayerThickness(const SoilBedInputs& in, const Fractions& fractions, double bed, double floor) {
  const double thickness =
      kernels::activeLayerThicknessByRule(in.activeLayerRule, in.activeLayerThickness, in.activeLayerFactor,
                                          grainSizeAtFraction(in.classes, fractions, 0.9), in.classes.meanDiameter[0]);
  return kernels::limitActiveLayerAtFloor(thickness, bed, floor);
}

CellBed soilBedOf(const SoilBedInputs& in, std::uint32_t cell) {
  const auto soil = static_cast<std::uint32_t>(in.soilOfCell->getInteger(cell));
  const std::int32_t topMixture = in.layerMixtures->getInteger(soil, 0);
  const std::int32_t secondMixture = in.layerMixtures->getInteger(soil, 1);
  const double surface = in.mesh->data(MeshKP::FaceHandle(static_cast<int>(cell))).elevation;
  const double bed = in.bed->getReal(cell);
  CellBed layers;
  if (topMixture == MissingMixture) {
    layers.sublayerBottom = {bed, bed};
    return layers;
  }
  const double topBottom = surface + in.layerElevations->getReal(soil, 0);
  const bool twoLayers = secondMixture != MissingMixture;
  const double floor = twoLayers ? surface + in.layerElevations->getReal(soil, 1) : topBottom;
  layers.active = mixtureFractions(in, topMixture);
  layers.activeThickness = activeLayerThickness(in, layers.active, bed, floor);
  const double activeBottom = bed - layers.activeThickness;
  layers.sublayerBottom = {activeBottom, floor};
  if (!twoLayers) {
    layers.sublayer[1] = layers.active;
    return layers;
  }
  layers.sublayer[1] = mixtureFractions(in, secondMixture);
  if (topBottom <= activeBottom) {
    layers.uppermostSublayer = morphology::BothSublayers;
    layers.sublayerBottom[0] = topBottom;
    layers.sublayer[0] = layers.active;
  }
  return layers;
}

// The beds of all cells from their soils; fetches every parent, also on a restart (empty soils).
struct SoilBeds {
  const MeshKP* mesh = nullptr;
  std::int32_t classes = 0;
  GrainClasses grainClasses;
  std::vector<CellBed> cells;
};

SoilBeds soilBedsOf(api::IContent* content, bool fromSoils) {
  const SoilBedInputs in = soilBedInputsOf(content);
  SoilBeds beds;
  beds.mesh = in.mesh;
  beds.classes = in.classes.count;
  beds.grainClasses = in.classes;
  const auto cells = static_cast<std::int32_t>(in.mesh->n_faces());
  beds.cells.resize(static_cast<std::size_t>(cells));
  if (!fromSoils) return beds;
#pragma omp parallel for schedule(static)
  for (std::int32_t c = 0; c < cells; ++c)
    beds.cells[static_cast<std::size_t>(c)] = soilBedOf(in, static_cast<std::uint32_t>(c));
  return beds;
}

using FieldWriter = std::function<void(api::IContent*, std::uint32_t cell, const CellBed&, std::int32_t classes)>;

// Stores one field of the cells' beds; with the bed material of an earlier run, that run's field.
void storeBedField(api::IContent* content, api::ICommandFileReader* reader, bool& valid, bool write,
                   const FieldWriter& store) {
  const bool restart = bedMaterialRestarts(reader);
  const StoredRun run = restart ? storedRunOf(reader, bedMaterialPath + "INITIAL/", valid) : StoredRun{};
  if (!write) return;
  const SoilBeds beds = soilBedsOf(content, !restart);
  if (restart) {
    if (valid) restoreCellContent(content, run, *beds.mesh);
    return;
  }
  content->allocate(static_cast<std::uint32_t>(beds.cells.size()));
  for (std::uint32_t c = 0; c < beds.cells.size(); ++c) store(content, c, beds.cells[c], beds.classes);
}

void storeActiveLayerThickness(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  storeBedField(content, reader, valid, write,
                [](api::IContent* field, std::uint32_t cell, const CellBed& bed, std::int32_t) {
                  field->setReal(cell, bed.activeThickness);
                });
}

void storeSublayerElevations(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  storeBedField(content, reader, valid, write,
                [](api::IContent* field, std::uint32_t cell, const CellBed& bed, std::int32_t) {
                  field->setReal(cell, morphology::sublayerElevation::bottomOfSublayer0, bed.sublayerBottom[0]);
                  field->setReal(cell, morphology::sublayerElevation::bottomOfSublayer1, bed.sublayerBottom[1]);
                });
}

void storeUppermostSublayer(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  storeBedField(content, reader, valid, write,
                [](api::IContent* field, std::uint32_t cell, const CellBed& bed, std::int32_t) {
                  field->setInteger(cell, bed.uppermostSublayer);
                });
}

// The contents of the fraction groups: the layer (0 active layer, 1 and 2 sublayers 0 and 1) and
// the group (1 to 4) of each.
struct FractionGroup {
  int layer;
  int group;
};

FractionGroup fractionGroupOf(std::int32_t id) {
  const std::int32_t* const layers[3] = {morphology::ActiveLayerFractionContents, morphology::Sublayer0FractionContents,
                                         morphology::Sublayer1FractionContents};
  for (int layer = 0; layer < 3; ++layer)
    for (int g = 0; g < morphology::FractionGroups; ++g)
      if (layers[layer][g] == id) return {layer, g + 1};
  return {-1, 0};
}

void storeFractionGroup(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  const FractionGroup where = fractionGroupOf(content->getID());
  storeBedField(content, reader, valid, write,
                [where](api::IContent* field, std::uint32_t cell, const CellBed& bed, std::int32_t classes) {
                  const Fractions& fractions = where.layer == 0 ? bed.active : bed.sublayer[where.layer - 1];
                  const int first = morphology::firstClassOfGroup(classes, where.group);
                  for (int k = 0; first >= 0 && k < where.group; ++k)
                    field->setReal(cell, static_cast<std::uint32_t>(k), fractions[static_cast<std::size_t>(first + k)]);
                });
}

// The active-layer fractions of the earlier run, gathered from its fraction groups.
std::vector<Fractions> storedActiveFractions(const StoredRun& run, const MeshKP& mesh, std::int32_t classes) {
  const std::size_t cells = mesh.n_faces();
  const model::DataID groups[morphology::FractionGroups] = {model::DataID::GrFrAcL1, model::DataID::GrFrAcL2,
                                                            model::DataID::GrFrAcL3, model::DataID::GrFrAcL4};
  std::vector<Fractions> fractions(cells, Fractions{});
  for (int g = 1; g <= morphology::FractionGroups; ++g) {
    const int first = morphology::firstClassOfGroup(classes, g);
    if (first < 0) continue;
    const std::string result = "CellsAll/" + model::DataProps().at(groups[g - 1]).name;
    const std::vector<std::vector<double>> table = readStoredCells(run, result, mesh, static_cast<std::size_t>(g));
    for (std::size_t c = 0; c < cells; ++c)
      for (int k = 0; k < g; ++k)
        fractions[c][static_cast<std::size_t>(first + k)] = table[c][static_cast<std::size_t>(k)];
  }
  return fractions;
}

// The median grain size (d50) of the active layer.
void storeMedianGrainSize(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  const bool restart = bedMaterialRestarts(reader);
  const StoredRun run = restart ? storedRunOf(reader, bedMaterialPath + "INITIAL/", valid) : StoredRun{};
  if (!write) return;
  const SoilBeds beds = soilBedsOf(content, !restart);
  if (restart && !valid) return;
  std::vector<Fractions> active(beds.cells.size());
  if (restart)
    active = storedActiveFractions(run, *beds.mesh, beds.classes);
  else
    for (std::size_t c = 0; c < active.size(); ++c) active[c] = beds.cells[c].active;
  content->allocate(static_cast<std::uint32_t>(active.size()));
  for (std::uint32_t c = 0; c < active.size(); ++c)
    content->setReal(c, grainSizeAtFraction(beds.grainClasses, active[c], 0.5));
}

ContentCatalogue bedLayerFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::CellMedianGrainSize, storeMedianGrainSize},
      {model::CellActiveLayerThickness, storeActiveLayerThickness},
      {model::CellSublayerElevations, storeSublayerElevations},
      {model::CellUppermostSublayer, storeUppermostSublayer},
  };
  for (const auto* layer : {morphology::ActiveLayerFractionContents, morphology::Sublayer0FractionContents,
                            morphology::Sublayer1FractionContents})
    for (int g = 0; g < morphology::FractionGroups; ++g) part.processFunctions[layer[g]] = storeFractionGroup;
  return part;
}

const ContentRegistration registration("bed layers of the cells", bedLayerFunctions);

}  // namespace

}  // namespace setup
