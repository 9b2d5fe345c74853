// Boundary and source data on the grid mesh: the series-file list, the composed data rows, the
// constant values, the interpolation and modification tables and the source cells.
#include "BoundaryTestSupport.h"

#include "KORVcommon/setup/parser/DataRow.h"
#include "mesh/MeshKP.h"

#include <gtest/gtest.h>

namespace {

using namespace boundarytest;

// Stands in the places of a real-valued row that lie beyond its last value.
const double f = setup::fillerValue;

// Copies the first count numbers of row i. The caller chooses count and must keep it within the
// row's width; columns after it go unchecked.
std::vector<double> realRow(api::IContent* content, std::uint32_t i, std::uint32_t count) {
  const double* row = content->getRealItem(i);
  return std::vector<double>(row, row + count);
}

// Copies the full width of row i, so an expected vector has to list every column, trailing zeros
// included.
std::vector<std::int32_t> integerRow(api::IContent* content, std::uint32_t i) {
  const std::int32_t* row = content->getIntegerItem(i);
  return std::vector<std::int32_t>(row, row + content->getSize());
}

// Pairs a constant with a series on both sides: the inflow and the well have fixed values, the
// outflow and the rain read files. Each table below can therefore be checked for an entry that
// uses it and one that does not.
TEST(DataRows, BoundariesAndSourcesComposeTheirRowsAndTables) {
  nlohmann::json command = gridCommand();
  const std::string folder = testFolder().string();
  writeText(testFolder() / "rating.txt", "10.0 0\n11.0 5\n");
  writeText(testFolder() / "rain.txt", "0 10\n3600 20\n");
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD") = nlohmann::json::parse(R"([
    {"name": "in", "string_name": "upstream", "type": "uniform_in", "discharge": 12.5, "slope": 0.001},
    {"name": "out", "string_name": "downstream", "type": "hqrelation_out", "hqrelation_file": ")" + folder +
                                                                                          R"(/rating.txt"}
  ])");
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE") = nlohmann::json::parse(R"([
    {"name": "rain", "region_name": "west", "type": "distributed", "data_file": ")" + folder + R"(/rain.txt"},
    {"name": "well", "region_name": "east", "type": "total", "sink": "available", "data": 2.5}
  ])");
  const ProcessedGraph graph = processGraph(command);
  // Has to be fatal: after a refusal, processing stops early and the contents read below may never
  // have been filled.
  ASSERT_TRUE(graph.valid);

  // Boundary files come before source files, so the rating curve is series 0 and the rain series
  // 1. The rows further down refer to them by these numbers.
  EXPECT_EQ(graph.content(168)->getStrings(), (std::vector<std::string>{folder + "/rating.txt", folder + "/rain.txt"}));
  // A series is stored flat as key, value, key, value. The two lines of rain.txt give four
  // numbers, the count checked next, and then the filler.
  EXPECT_EQ(realRow(graph.content(170), 1, 5), (std::vector<double>{0, 10, 3600, 20, f}));
  EXPECT_EQ(graph.content(171)->getInteger(1), 4);

  EXPECT_EQ(graph.content(172)->getStrings(),
            (std::vector<std::string>{"hydraulics/STANDARD[0]/in", "hydraulics/STANDARD[1]/out"}));
  // The first column is the type code: 100 for uniform_in, 110 for hqrelation_out.
  EXPECT_EQ(integerRow(graph.content(173), 0), (std::vector<std::int32_t>{100, 0, 0, -1}));
  EXPECT_EQ(integerRow(graph.content(173), 1), (std::vector<std::int32_t>{110, 1, 1, -1}));
  // A composed row is a run of tagged entries closed by -1. Tag 0 is followed by a constant, tag 1
  // by a series and its key, tag 2 by a modification code and five further numbers. The inflow
  // reads as constant 12.5, constant 0.001, modification 1; the outflow in the next row as series
  // 0 with key 2, then modification 4.
  EXPECT_EQ(realRow(graph.content(174), 0, 12), (std::vector<double>{0, 12.5, 0, 0.001, 2, 1, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(realRow(graph.content(174), 1, 11), (std::vector<double>{1, 0, 2, 2, 4, 0, 0, 0, 0, 0, -1}));
  // Constants are gathered in the order of the composed row. The outflow has none, so its row is
  // all filler.
  EXPECT_EQ(realRow(graph.content(179), 0, 4), (std::vector<double>{12.5, 0.001, f, f}));
  EXPECT_EQ(realRow(graph.content(179), 1, 3), (std::vector<double>{f, f, f}));

  EXPECT_EQ(integerRow(graph.content(176), 0), (std::vector<std::int32_t>{20, 0}));
  EXPECT_EQ(integerRow(graph.content(176), 1), (std::vector<std::int32_t>{11, 1}));
  // The same layout for sources: the rain is series 1 with key 0, then modification 7; the well is
  // constant 2.5, then modification 6.
  EXPECT_EQ(realRow(graph.content(177), 0, 11), (std::vector<double>{1, 1, 0, 2, 7, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(realRow(graph.content(177), 1, 10), (std::vector<double>{0, 2.5, 2, 6, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(realRow(graph.content(181), 1, 3), (std::vector<double>{2.5, f, f}));

  // Interpolations [series, key, node string, boundary, position] and [series, key, source, position].
  ASSERT_EQ(graph.content(182)->getLength(), 1u);
  // The outflow alone interpolates: series 0, key 2, node string 1, boundary 1, position 0. The
  // constant inflow adds no row, hence the length of 1.
  EXPECT_EQ(integerRow(graph.content(182), 0), (std::vector<std::int32_t>{0, 2, 1, 1, 0}));
  ASSERT_EQ(graph.content(188)->getLength(), 1u);
  EXPECT_EQ(integerRow(graph.content(188), 0), (std::vector<std::int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(integerRow(graph.content(184), 0), (std::vector<std::int32_t>{2, 0}));
  // Modifications [code, node strings, boundary, position, read positions] / [code, region, source, ...].
  ASSERT_EQ(graph.content(193)->getLength(), 2u);
  // The leading codes 1 and 4 are those after tag 2 in the boundaries' composed rows.
  EXPECT_EQ(integerRow(graph.content(193), 0), (std::vector<std::int32_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(integerRow(graph.content(193), 1), (std::vector<std::int32_t>{4, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(integerRow(graph.content(195), 1), (std::vector<std::int32_t>{4, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(integerRow(graph.content(196), 1), (std::vector<std::int32_t>{1, 1}));
  ASSERT_EQ(graph.content(198)->getLength(), 2u);
  // Codes 7 and 6 again match the composed rows of the rain and the well.
  EXPECT_EQ(integerRow(graph.content(198), 0), (std::vector<std::int32_t>{7, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(integerRow(graph.content(198), 1), (std::vector<std::int32_t>{6, 1, 1, 1, 0, 0, 0, 0, 0}));

  // Source cells: the 4 cells of material 1 carry the rain, the 8 others the well.
  EXPECT_EQ(graph.content(52)->getInteger(), 12);
  api::IContent* cells = graph.content(50);
  ASSERT_EQ(cells->getLength(), 12u);
  const setup::MeshKP& mesh = *graph.content(0)->getMesh();
  for (std::uint32_t i = 0; i < cells->getLength(); ++i) {
    const std::int32_t cell = cells->getInteger(i, 0);
    // Region "west" is material 1, so the mesh itself tells which source a cell should carry.
    const bool west = mesh.data(setup::MeshKP::FaceHandle(cell)).materialIndex == 1;
    EXPECT_EQ(cells->getInteger(i, 1), west ? 0 : 1);
    EXPECT_EQ(cells->getInteger(i, 2), west ? 20 : 11);
    // Strictly rising cell numbers rule out duplicates. As the list has 12 rows and the mesh 12
    // cells, each cell then appears exactly once.
    if (i > 0) { EXPECT_GT(cell, cells->getInteger(i - 1, 0)); }
  }
  // The areas of the regions: "west" covers 1 x 2, "east" 2 x 2.
  EXPECT_DOUBLE_EQ(graph.content(167)->getReal(0), 2.0);
  EXPECT_DOUBLE_EQ(graph.content(167)->getReal(1), 4.0);
}

}  // namespace
