// The bed contents of the strip model (MorphologyTestSupport.h) in the setup's writing pass: the
// active layer by the d90 rule down to the floor, the median grain size, cells in two regions
// with mass movement, soils and fixed beds, the fixed-bed mesh, and a morphological source
// outside the fixed bed.
#include "MorphologyTestSupport.h"

#include "Content.h"
#include "FailureReport.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace boundarytest;
namespace morphology = model::morphology;

const std::string bedMaterial = "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/";

// The grain classes of 1 mm and 10 mm split at their geometric mean; the outer bounds mirror it.
const double split = std::sqrt(0.001 * 0.01);
const double lowerBound = 0.001 * 0.001 / split, upperBound = 0.01 * 0.01 / split;

// The size at which the cumulative fraction reaches x within the class of the second class.
double sizeInCoarseClass(double below, double fraction, double x) {
  return split + (upperBound - split) * (x - below) / fraction;
}

// Active layer = factor x d90 of the top layer's mixture (d90 lies in the coarse class for both
// mixtures), limited at the floor: "deep" (fine to -0.3 m) reaches into its coarse layer and so
// lies on sublayer 1; "thin" (coarse to -0.6 m) is cut at its floor when the rule asks more.
TEST(BedLayers, ActiveLayerFollowsTheD90RuleDownToTheFloor) {
  const double d90Fine = sizeInCoarseClass(0.8, 0.2, 0.9), d90Coarse = sizeInCoarseClass(0.3, 0.7, 0.9);
  for (const double factor : {20.0, 25.0}) {
    SCOPED_TRACE("factor " + std::to_string(factor));
    nlohmann::json command = morphologyCommand();
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/PARAMETER/ACTIVE_LAYER") = {{"active_layer_type", "d90"},
                                                                                    {"active_layer_factor", factor}};
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    api::IContent* thickness = graph.content(model::CellActiveLayerThickness);
    api::IContent* bottoms = graph.content(model::CellSublayerElevations);
    api::IContent* uppermost = graph.content(model::CellUppermostSublayer);
    api::IContent* sublayer0 = graph.content(morphology::Sublayer0FractionContents[1]);
    for (std::uint32_t c = 0; c < StripCells; ++c) {
      SCOPED_TRACE("cell " + std::to_string(c));
      const bool thin = c >= 4;
      const double z = stripSurface(static_cast<int>(c));
      const double expected = thin ? std::min(factor * d90Coarse, 0.6) : factor * d90Fine;
      EXPECT_NEAR(thickness->getReal(c), expected, 1e-12);
      EXPECT_NEAR(bottoms->getReal(c, 0), z - expected, 1e-12);
      EXPECT_NEAR(bottoms->getReal(c, 1), z - (thin ? 0.6 : 999.0), 1e-12);
      EXPECT_EQ(uppermost->getInteger(c), morphology::OnSublayer1);
      EXPECT_EQ(sublayer0->getReal(c, 0) + sublayer0->getReal(c, 1), 0.0);
    }
  }
}

// MSedSize belongs to no kernel of the catalogue, so no model brings it into a graph: the
// content is computed here from the parents of a processed graph.
TEST(BedLayers, MedianGrainSizeIsTheD50OfTheActiveLayer) {
  const ProcessedGraph graph = processGraph(morphologyCommand());
  ASSERT_TRUE(graph.valid);
  setup::Content median(model::CellMedianGrainSize, model::EntityProps{"MSedSize", 1, KR_DOUBLE}, "d50", -1);
  std::map<std::int32_t, api::IContent*> parents;
  for (const std::int32_t id : setup::registeredContents().parents.at(model::CellMedianGrainSize))
    parents[id] = graph.content(id);
  median.setParents(parents);
  bool valid = true;
  setup::registeredContents().processFunctions.at(model::CellMedianGrainSize)(&median, graph.reader.get(), valid, true);
  ASSERT_TRUE(valid);
  const double fine = lowerBound + (split - lowerBound) * 0.5 / 0.8;  // in the fine class
  const double coarse = sizeInCoarseClass(0.3, 0.7, 0.5);
  ASSERT_EQ(median.getLength(), static_cast<std::uint32_t>(StripCells));
  for (std::uint32_t c = 0; c < StripCells; ++c) EXPECT_NEAR(median.getReal(c), c >= 4 ? coarse : fine, 1e-15) << c;
}

// Cells 0, 1 lie in "west" and "banks", cells 4 to 7 in "east" and "banks" (in this order).
// Mass movement and soils take the first of a cell's regions that has one; of the fixed-bed
// entries the later one wins, as for every value given per region.
TEST(BedLayers, CellsInTwoRegions) {
  nlohmann::json command = morphologyCommand();
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MASSMOVEMENT/regions") = nlohmann::json::parse(
      R"([{"region_name": "banks", "thickness": 0.1}, {"region_name": "west", "thickness": 0.2}])");
  at(command, bedMaterial + "SOIL_ASSIGNMENT/regions") = nlohmann::json::parse(
      R"([{"region_name": "banks", "soil_name": "deep"}, {"region_name": "west", "soil_name": "thin"}])");
  at(command, bedMaterial + "FIXED_BED/regions") =
      nlohmann::json::parse(R"([{"region_name": "banks", "z_rel": -0.5}, {"region_name": "west", "z_rel": -0.9}])");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  constexpr std::int32_t west = 0, banks = 3;

  api::IContent* moving = graph.content(model::MassMovementCells);
  api::IContent* movedBed = graph.content(model::MassMovementElevations);
  const std::vector<std::int32_t> movingCells = {0, 1, 4, 5, 6, 7};
  ASSERT_EQ(moving->getLength(), movingCells.size());
  for (std::uint32_t i = 0; i < movingCells.size(); ++i) {
    const std::int32_t cell = movingCells[i];
    EXPECT_EQ(moving->getInteger(i, 0), cell);
    EXPECT_EQ(moving->getInteger(i, 1), cell < 2 ? west : banks);
    EXPECT_NEAR(movedBed->getReal(i), stripSurface(cell) - (cell < 2 ? 0.2 : 0.1), 1e-12);
  }

  EXPECT_EQ(graph.content(model::CellSoils)->getIntegerComponent(0),
            (std::vector<std::int32_t>{1, 1, 0, 0, 0, 0, 0, 0}));

  api::IContent* fixedCells = graph.content(model::FixedBedCells);
  api::IContent* fixedBed = graph.content(model::FixedBedElevations);
  ASSERT_EQ(fixedCells->getLength(), movingCells.size());  // "deep" in "middle" has none
  for (std::uint32_t i = 0; i < movingCells.size(); ++i) {
    const std::int32_t cell = movingCells[i];
    EXPECT_EQ(fixedCells->getInteger(i, 0), cell);
    EXPECT_EQ(fixedCells->getInteger(i, 1), cell < 2 ? west : banks);
    EXPECT_NEAR(fixedBed->getReal(i), stripSurface(cell) - (cell < 2 ? 0.9 : 0.5), 1e-12);
  }
}

// A fixed-bed mesh gives every cell its element elevation (no source: its region could not be a
// fixed-bed region).
TEST(BedLayers, FixedBedMeshGivesEveryCellItsElevation) {
  const fs::path fixedBedMesh = testFolder() / "fixed.2dm";
  writeText(fixedBedMesh, stripMesh(1.5));
  nlohmann::json command = morphologyCommand();
  at(command, bedMaterial + "FIXED_BED") = {{"type", "mesh"}, {"mesh_file", fixedBedMesh.string()}};
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD").erase("SOURCE");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  api::IContent* fixedCells = graph.content(model::FixedBedCells);
  api::IContent* fixedBed = graph.content(model::FixedBedElevations);
  ASSERT_EQ(fixedCells->getLength(), static_cast<std::uint32_t>(StripCells));
  for (std::uint32_t c = 0; c < StripCells; ++c) {
    EXPECT_EQ(fixedCells->getInteger(c, 0), static_cast<std::int32_t>(c));
    EXPECT_NEAR(fixedBed->getReal(c), stripSurface(static_cast<int>(c)) - 1.5, 1e-12);
  }
}

// The source kernel limits a sink by the fixed bed of its cell: a source cell that is no
// fixed-bed cell is refused by name instead of being given another cell's fixed bed.
TEST(BedLayers, MorphologicalSourceCellWithoutFixedBedIsRefused) {
  const auto integers = [](std::int32_t id, std::int32_t size, const std::vector<std::vector<std::int32_t>>& rows) {
    auto content = std::make_unique<setup::Content>(id, model::EntityProps{"rows", size, KR_INTEGER}, "rows", -1);
    content->allocate(static_cast<std::uint32_t>(rows.size()));
    for (std::uint32_t i = 0; i < rows.size(); ++i)
      for (std::uint32_t k = 0; k < rows[i].size(); ++k) content->setInteger(i, k, rows[i][k]);
    return content;
  };
  const auto fixedCells = integers(model::FixedBedCells, 2, {{3, 0}, {5, -2}});
  const auto sourceCells = integers(model::MorphologySourceCells, 1, {{5}, {4}});
  const auto sourceList = integers(model::MorphologySourceList, 1, {{0}, {1}});
  setup::Content map(61, model::EntityProps{"ClMorSrc/CellsFix", 1, KR_INTEGER}, "map", -1);
  map.setParents({{model::FixedBedCells, fixedCells.get()},
                  {model::MorphologySourceCells, sourceCells.get()},
                  {model::MorphologySourceList, sourceList.get()}});
  bool valid = true;
  const std::string report = korv::testing::failureReport(
      [&] { setup::registeredContents().processFunctions.at(61)(&map, nullptr, valid, true); });
  EXPECT_EQ(report,
            " -> cell <4> of a morphological source has no fixed bed: the source needs the fixed-bed elevation of its "
            "cell.\n");
}

}  // namespace
