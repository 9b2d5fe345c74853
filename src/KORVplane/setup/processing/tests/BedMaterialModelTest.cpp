// The setup program on the strip model of MorphologyTestSupport.h: the bed material, fixed bed,
// mass movement and vegetation of every cell as worked out by hand; the refused bed-material,
// soil, mass-movement and vegetation definitions (vegetation with Manning friction), each ending the setup with exit code 1 and no
// model-definition file; and the start from the bed, layers and vegetation of an earlier run.
#include "ModelFileCheck.h"
#include "MorphologyTestSupport.h"

#include "dataio/ResultReader.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace boundarytest;
namespace morphology = model::morphology;

// Both prefixes end in a slash, so a key or an index path such as "MIXTURE/0/volume_fraction" is
// appended as it is.
const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D/";
const std::string bedMaterial = plane + "MORPHOLOGY/BEDMATERIAL/";

// Integer datasets are read into double as well, so ids and fractions go through the same
// comparison; small integers are exact in double.
std::vector<std::vector<double>> table(const h5io::File& file, const std::string& path) {
  std::vector<std::vector<double>> rows;
  h5io::openDataset(file, path).readInto(rows);
  return rows;
}

// Picks value k of every row. The checked access throws when a row has no such value, so a dataset
// that is too narrow fails the test instead of yielding garbage.
std::vector<double> column(const h5io::File& file, const std::string& path, std::size_t k = 0) {
  std::vector<double> values;
  for (const auto& row : table(file, path)) values.push_back(row.at(k));
  return values;
}

using Rows = std::vector<std::vector<double>>;

// Per column of the strip, what the soils give: "deep" in columns 0 and 1, "thin" in 2 and 3.
Rows perCell(const std::function<std::vector<double>(int cell, bool thin)>& rule) {
  Rows rows;
  // Each column of the strip holds two cells, so columns 2 and 3 are cells 4 to 7 and the rule
  // gets thin = true from cell 4 on.
  for (int c = 0; c < StripCells; ++c) rows.push_back(rule(c, c >= 4));
  return rows;
}

// The sizes are asserted before the values because the loops index both tables alike. A failed
// assertion leaves this function but not the calling test, which goes on to its next table; the
// name in the message tells which table differed.
void expectRows(const Rows& actual, const Rows& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t c = 0; c < actual.size(); ++c) {
    ASSERT_EQ(actual[c].size(), expected[c].size()) << what << ", cell " << c;
    for (std::size_t k = 0; k < actual[c].size(); ++k)
      EXPECT_NEAR(actual[c][k], expected[c][k], 1e-12) << what << ", cell " << c << ", value " << k;
  }
}

TEST(BedMaterialModel, CellFieldsFixedBedMassMovementAndVegetationAsWorkedOutByHand) {
  const fs::path folder = testFolder();
  const auto run = runSetupProgram(folder, morphologyCommand());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<model::SetID, std::uint64_t> sizes;
  // A fatal failure inside the helper would return from the helper alone. The wrapper ends the
  // test here, before the set sizes filled by it are looked up further down.
  ASSERT_NO_FATAL_FAILURE(expectKernelInputs((folder / "setup.h5").string(), sizes));

  const h5io::File file = h5io::openFile((folder / "setup.h5").string(), h5io::ReadOnly);
  EXPECT_EQ(table(file, "Parameters/NGrains"), Rows({{2}}));
  EXPECT_EQ(table(file, "Parameters/ActiveFractions"), Rows({{0, 1, 0, 0}}));  // two classes: group 2 only
  // The last digit of these names is the group size. With group 2 as the one group in use, no
  // dataset of size 1, 3 or 4 may be written, neither for the active layer nor for a sublayer.
  for (const char* absent : {"GrFrAcL1", "GrFrAcL3", "GrFrAcL4", "GrFrSL01", "GrFrSL14"})
    EXPECT_FALSE(h5io::exists(file, std::string("CellsAll/") + absent)) << absent;

  // The active layer (0.1 m) holds the top layer's mixture. "deep": sublayer 0 the rest of the
  // fine top layer down to -0.3 m, sublayer 1 the coarse layer down to -999 m. "thin": the active
  // layer lies on the coarse layer, down to -0.6 m; sublayer 0 empty.
  const std::vector<double> fine = {0.8, 0.2}, coarse = {0.3, 0.7}, none = {0.0, 0.0};
  expectRows(table(file, "CellsAll/AcLThick"), perCell([](int, bool) { return std::vector<double>{0.1}; }), "AcLThick");
  expectRows(table(file, "CellsAll/GrFrAcL2"), perCell([&](int, bool thin) { return thin ? coarse : fine; }),
             "GrFrAcL2");
  expectRows(table(file, "CellsAll/GrFrSL02"), perCell([&](int, bool thin) { return thin ? none : fine; }), "GrFrSL02");
  expectRows(table(file, "CellsAll/GrFrSL12"), perCell([&](int, bool) { return coarse; }), "GrFrSL12");
  // Value 0 is the bottom of sublayer 0, value 1 that of sublayer 1. Cell 0 with its surface at
  // 10.0 m gets 9.7 and -989.0. Cell 4 at 9.8 m gets 9.7 and 9.2: its empty sublayer 0 has no
  // thickness, so its bottom is the bottom of the active layer.
  expectRows(table(file, "CellsAll/SubLayEl"), perCell([](int c, bool thin) {
               const double z = stripSurface(c);
               return thin ? std::vector<double>{z - 0.1, z - 0.6} : std::vector<double>{z - 0.3, z - 999.0};
             }),
             "SubLayEl");
  expectRows(table(file, "CellsAll/SubLayId"), perCell([](int, bool thin) {
               return std::vector<double>{thin ? double(morphology::OnSublayer1) : double(morphology::BothSublayers)};
             }),
             "SubLayId");

  // Fixed bed: "west" by its region (surface - 0.9), "east" by its soil (surface - 0.6); the
  // cells of "deep" in "middle" have none. The source cells of "west" are fixed-bed cells 0, 1.
  EXPECT_EQ(sizes.at(model::SetID::CellsFix), 6u);
  EXPECT_EQ(column(file, "CellsFix/CellsAll"), (std::vector<double>{0, 1, 4, 5, 6, 7}));
  // The surface falls by 0.1 m per column from 10.0 m. Cells 0 and 1 give 10.0 - 0.9 = 9.1, cells
  // 4 and 5 give 9.8 - 0.6 = 9.2, and cells 6 and 7 give 9.7 - 0.6 = 9.1.
  expectRows(table(file, "CellsFix/FixBedEl"), {{9.1}, {9.1}, {9.2}, {9.2}, {9.1}, {9.1}}, "FixBedEl");
  const Rows cellEdges = table(file, "CellsAll/EdgesAll");
  // Row i of the subset must be the edge row of the cell listed at place i, so the rows follow the
  // cell list 0, 1, 4, 5, 6, 7 checked above. They are ids and are compared exactly.
  EXPECT_EQ(table(file, "CellsFix/EdgesAll"),
            (Rows{cellEdges[0], cellEdges[1], cellEdges[4], cellEdges[5], cellEdges[6], cellEdges[7]}));
  EXPECT_EQ(column(file, "ClMorSrc/CellsAll"), (std::vector<double>{0, 1}));
  // Cells 0 and 1 also stand at places 0 and 1 of the fixed-bed list, so cell number and list
  // place are the same numbers here.
  EXPECT_EQ(column(file, "ClMorSrc/CellsFix"), (std::vector<double>{0, 1}));
  EXPECT_EQ(column(file, "ClMorSrc/SinkType"),
            (std::vector<double>{morphology::TotalAvailable, morphology::TotalAvailable}));

  // Mass movement on "middle": the bed minus 0.25 m.
  EXPECT_EQ(sizes.at(model::SetID::ClMassMv), 2u);
  EXPECT_EQ(column(file, "ClMassMv/CellsAll"), (std::vector<double>{2, 3}));
  // Column 1 has its surface at 9.9 m, and 9.9 - 0.25 = 9.65.
  expectRows(table(file, "ClMassMv/FixBedSF"), {{9.65}, {9.65}}, "FixBedSF");

  // Vegetation: "banks" (columns 0, 2, 3), then "east" (columns 2, 3) wins; "middle" has none.
  const std::vector<double> banks = {0.3, 0.1, 0.2}, east = {0.6, 0.2, 0.5}, bare = {0.0, 0.0, 0.0};
  expectRows(table(file, "CellsAll/VegState"),
             perCell([&](int c, bool thin) { return thin    ? east
                                                    : c < 2 ? banks
                                                            : bare; }), "VegState");
}

// The reports of the soils, mixtures and mass movement (or the schema's, which sees some first):
// exit code 1 and no model-definition file.
TEST(BedMaterialModel, RefusedDefinitionsEndTheSetupWithoutModelFile) {
  // One refusal: the change is applied to an otherwise accepted command, and the message has to
  // occur somewhere in the stream that the schema flag selects.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* message;
    bool schema;  // the message is the schema check's, on standard output
  };
  const std::string soils = bedMaterial + "SOILDEF";
  const Case cases[] = {
      {"fractions missing 100 by 1e-4",
       [&](nlohmann::json& c) {
         // 80 + 19.9999 = 99.9999, which pins the tolerance of the sum below 1e-4 percentage
         // points.
         at(c, bedMaterial + "MIXTURE/0/volume_fraction") = {80, 19.9999};
       },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/MIXTURE[0]/volume_fraction: the fractions of mixture "
       "<fine> do not add up to 100 %. The sum is: <99.9999> %\n",
       false},
      {"three fractions for two classes",
       [&](nlohmann::json& c) {
         // The three values add up to 100, so the sum check has nothing to object to and the count
         // against the two grain classes decides.
         at(c, bedMaterial + "MIXTURE/1/volume_fraction") = {30, 30, 40};
       },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/MIXTURE[1]/volume_fraction: the number of fractions <3> "
       "in MIXTURE <coarse> differs from the numbers of grains <2>.\n",
       false},
      {"three layers",
       [&](nlohmann::json& c) {
         // The soil has one layer down to -0.6 m. The two added ones go on downwards to -0.8 and
         // -1.0 m, so the order stays valid and the count of three is what gets refused.
         at(c, soils + "/1/LAYER").push_back({{"z_rel", -0.8}, {"mixture_name", "fine"}});
         at(c, soils + "/1/LAYER").push_back({{"z_rel", -1.0}, {"mixture_name", "coarse"}});
       },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOILDEF[1]/LAYER: the number of layers for soil <thin> "
       "exceeds the maximum number of layers per soil, 2.\n",
       false},
      {"layers out of order", [&](nlohmann::json& c) { at(c, soils + "/0/LAYER/1/z_rel") = -0.3; },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOILDEF[0]/LAYER[1]/z_rel = -0.3: the layers in soil "
       "<deep> must be ordered by their relative elevation to the surface, from the uppermost layer to the lowest "
       "layer.\n",
       false},
      {"mixture twice",
       [&](nlohmann::json& c) {
         // Two fractions adding up to 100 make a valid mixture apart from its name. It is appended
         // behind "fine" and "coarse", hence index 2 in the message.
         at(c, bedMaterial + "MIXTURE").push_back({{"name", "fine"}, {"volume_fraction", {50, 50}}});
       },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/MIXTURE[2]/name: Mixture name <fine> is defined "
       "multiple times.\n",
       false},
      {"soil twice",
       [&](nlohmann::json& c) {
         // The copy of "thin" is a complete soil, so the name is its one conflict. It has to be
         // appended first, since index 2 exists only after that.
         at(c, soils).push_back(at(c, soils + "/1"));
         at(c, soils + "/2/name") = "deep";
       },
       " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOILDEF[2]/name: Soil name <deep> is defined multiple "
       "times.\n",
       false},
      {"a region with two soils",
       [&](nlohmann::json& c) {
         // Overlapping regions may carry different soils, but the same region named twice is
         // refused: "east" has its soil already.
         at(c, bedMaterial + "SOIL_ASSIGNMENT/regions").push_back({{"region_name", "east"}, {"soil_name", "deep"}});
       },
       " -> multiple soils assigned to region <east>\n", false},
      {"mass movement twice on a region",
       [&](nlohmann::json& c) {
         // "middle" already has a thickness of 0.25 m. The second entry is refused for its region,
         // whatever thickness it gives.
         at(c, plane + "MASSMOVEMENT/regions").push_back({{"region_name", "middle"}, {"thickness", 1}});
       },
       " -> multiple mass movements defined on region <middle>\n", false},
      {"vegetation with Manning friction",
       [&](nlohmann::json& c) { at(c, plane + "HYDRAULICS/FRICTION/type") = "manning"; },
       " -> SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION/type is \"manning\": vegetation needs Strickler friction "
       "values: set HYDRAULICS/FRICTION/type to \"strickler\".\n",
       false},
      {"undefined mass-movement region",
       [&](nlohmann::json& c) { at(c, plane + "MASSMOVEMENT/regions/0/region_name") = "valley"; },
       "/SETUP/KORVHPC/KORVPLANE_2D/MASSMOVEMENT/regions/0/region_name: Error: This value must match a 'name' in "
       "'/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF'.",
       true},
      {"undefined soil region",
       [&](nlohmann::json& c) { at(c, bedMaterial + "SOIL_ASSIGNMENT/regions/0/region_name") = "valley"; },
       "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOIL_ASSIGNMENT/regions/0/region_name: Error: This value "
       "must match a 'name' in '/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF'.",
       true},
      {"undefined default soil",
       [&](nlohmann::json& c) { at(c, bedMaterial + "SOIL_ASSIGNMENT/default_soil") = "loam"; },
       "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOIL_ASSIGNMENT/default_soil: Error: This value must match "
       "a 'name' in '/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOILDEF'.",
       true},
      {"undefined mixture", [&](nlohmann::json& c) { at(c, soils + "/1/LAYER/0/mixture_name") = "gravel"; },
       "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/SOILDEF/1/LAYER/0/mixture_name: Error: This value must "
       "match a 'name' in '/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/MIXTURE'.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The loop variable is a reference into the array, so the address difference is the index of
    // the case; with a copy it would mean nothing. The index names a folder per case, so no file
    // of another case can affect the checks for absent files.
    const fs::path folder = testFolder() / std::to_string(&c - cases);
    fs::create_directories(folder);
    // Built anew for each case, so that the changes do not pile up.
    nlohmann::json command = morphologyCommand();
    c.change(command);
    const auto run = runSetupProgram(folder, command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE((c.schema ? run.out : run.err).find(c.message), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(fs::exists(folder / "setup.h5"));
    // A refused setup must not leave the file under its partial name either.
    EXPECT_FALSE(fs::exists(folder / "setup.h5.partial"));
  }
}

// An earlier run of the strip model: its stored state at t = 0 and t = 600 s.
struct EarlierRun {
  // Each table has one row per cell in cell order. The sublayer ids are kept as double too, so
  // that they can be compared by expectRows.
  Rows bed, thickness, sublayerBottoms, uppermost, active, sublayer0, sublayer1, vegetation;
};

EarlierRun writeEarlierRun(const fs::path& path) {
  EarlierRun run;
  for (int c = 0; c < StripCells; ++c) {
    // Lowers the bed by 0, 0.05 or 0.1 m in turn: cell 2 lies at 9.9 - 0.1 = 9.8 m, cell 3 stays
    // at 9.9 m. The stored bed thus differs from the mesh surface in some cells.
    const double z = stripSurface(c) - 0.05 * (c % 3);
    run.bed.push_back({z});
    run.thickness.push_back({0.08});
    run.sublayerBottoms.push_back({z - 0.2, z - 0.5});
    run.uppermost.push_back({double(c % 2)});
    // The two fractions of a cell add up to 1 in each layer: cell 7 has 0.57 + 0.43 here, and odd
    // cells have 0.1 + 0.9 in sublayer 1.
    run.active.push_back({0.5 + 0.01 * c, 0.5 - 0.01 * c});
    run.sublayer0.push_back({0.4, 0.6});
    run.sublayer1.push_back({0.1 * (c % 2), 1.0 - 0.1 * (c % 2)});
    run.vegetation.push_back({0.05 * c, 0.02 * c, 0.1});
  }
  // The entries point into the local run, which outlives them. The sublayer ids are left out
  // because they are stored as integers and written separately below.
  const std::vector<std::pair<std::string, const Rows*>> results = {
      {"CellsAll/BottomEl", &run.bed},
      {"CellsAll/AcLThick", &run.thickness},
      {"CellsAll/SubLayEl", &run.sublayerBottoms},
      {"CellsAll/GrFrAcL2", &run.active},
      {"CellsAll/GrFrSL02", &run.sublayer0},
      {"CellsAll/GrFrSL12", &run.sublayer1},
      {"CellsAll/VegState", &run.vegetation},
  };
  const h5io::File file = h5io::openFile(path.string(), h5io::Truncate);
  const double times[2] = {0.0, 600.0};
  // Index 0 is stored with t = 0 and index 1 with t = 600 s, both with the same rows. The time is
  // found in the attribute "t" of each dataset, not in its path.
  for (std::int32_t index = 0; index < 2; ++index) {
    for (const auto& [name, rows] : results) {
      std::vector<double> values;
      // Lines the rows up one after the other, as the two-dimensional dataset expects. The width
      // is taken from the first row, so all rows of a table must be equally long and there must be
      // at least one.
      for (const auto& row : *rows) values.insert(values.end(), row.begin(), row.end());
      h5io::write(file, dataio::resultDatasetPath(name, index), values.data(), {rows->size(), rows->front().size()})
          .setAttribute("t", times[index]);
    }
    std::vector<std::int32_t> ids;
    for (const auto& row : run.uppermost) ids.push_back(static_cast<std::int32_t>(row[0]));
    h5io::write(file, dataio::resultDatasetPath("CellsAll/SubLayId", index), ids.data(), {ids.size(), 1})
        .setAttribute("t", times[index]);
  }
  return run;
}

// Turns the strip command into one that takes bed, vegetation and bed layers from the earlier run.
// The file name is relative and must match the one the tests write into the run folder.
nlohmann::json continuedCommand(double time) {
  nlohmann::json command = morphologyCommand();
  const nlohmann::json stored = {{"type", "continue"}, {"file", "earlier.h5"}, {"time", time}};
  at(command, plane + "MORPHOLOGY/INITIAL") = stored;
  at(command, plane + "VEGETATION/INITIAL") = stored;
  at(command, bedMaterial + "INITIAL") = {{"file", "earlier.h5"}, {"time", time}};
  // The prefix bedMaterial ends in a slash and would address a child, so the parent object is
  // spelled out here for the erase.
  at(command, plane + "MORPHOLOGY/BEDMATERIAL").erase("SOIL_ASSIGNMENT");
  return command;
}

// The bed, its layers and the vegetation are the earlier run's at the time asked for; the
// fixed bed stays 0.9 m below the mesh surface, and without soils only "west" has one.
TEST(BedMaterialModel, ContinueTakesTheBedLayersAndVegetationOfTheEarlierRun) {
  const fs::path folder = testFolder();
  // The file has to be there before the setup program starts, since the command refers to it.
  const EarlierRun earlier = writeEarlierRun(folder / "earlier.h5");
  const auto run = runSetupProgram(folder, continuedCommand(600));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

  const h5io::File file = h5io::openFile((folder / "setup.h5").string(), h5io::ReadOnly);
  expectRows(table(file, "CellsAll/BottomEl"), earlier.bed, "BottomEl");
  expectRows(table(file, "CellsAll/AcLThick"), earlier.thickness, "AcLThick");
  expectRows(table(file, "CellsAll/SubLayEl"), earlier.sublayerBottoms, "SubLayEl");
  expectRows(table(file, "CellsAll/SubLayId"), earlier.uppermost, "SubLayId");
  expectRows(table(file, "CellsAll/GrFrAcL2"), earlier.active, "GrFrAcL2");
  expectRows(table(file, "CellsAll/GrFrSL02"), earlier.sublayer0, "GrFrSL02");
  expectRows(table(file, "CellsAll/GrFrSL12"), earlier.sublayer1, "GrFrSL12");
  expectRows(table(file, "CellsAll/VegState"), earlier.vegetation, "VegState");
  EXPECT_EQ(column(file, "CellsAll/HydState"), column(file, "CellsAll/BottomEl"));  // dry on the stored bed
  EXPECT_EQ(column(file, "CellsFix/CellsAll"), (std::vector<double>{0, 1}));
  // The depth counts from the mesh surface, not from the stored bed: cell 1 gets 10.0 - 0.9 = 9.1
  // although its stored bed is 9.95 m.
  expectRows(table(file, "CellsFix/FixBedEl"), {{9.1}, {9.1}}, "FixBedEl");
  // Mass movement, in contrast, follows the stored bed: cell 2 gives 9.8 - 0.25 = 9.55 and cell 3
  // gives 9.9 - 0.25 = 9.65.
  expectRows(table(file, "ClMassMv/FixBedSF"), {{earlier.bed[2][0] - 0.25}, {earlier.bed[3][0] - 0.25}}, "FixBedSF");
}

// The time 300 lies between the stored 0 and 600. The setup must neither interpolate nor take the
// nearest state, but end with exit code 1.
TEST(BedMaterialModel, ContinueFromATimeTheRunDidNotStoreListsTheStoredTimes) {
  const fs::path folder = testFolder();
  writeEarlierRun(folder / "earlier.h5");
  const auto run = runSetupProgram(folder, continuedCommand(300));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("holds no CellsAll/BottomEl at time 300."), std::string::npos) << run.err;
  // The reason goes to standard error, while the list of stored times is expected on standard
  // output, in ascending order.
  EXPECT_NE(run.out.find(" -> t[s]: 0\n -> t[s]: 600\n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));
}

}  // namespace
