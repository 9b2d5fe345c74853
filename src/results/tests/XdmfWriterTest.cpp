// The XDMF documents of the mesh and particle writers, compared as saved text.
#include "KorvException.h"
#include "FailureReport.h"
#include "ParticleXdmfWriter.h"
#include "ProcessRun.h"
#include "TestFolder.h"
#include "XdmfWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using dataio::ParticleXdmfWriter;
using dataio::XdmfWriter;
using h5io::DataType;

// Only joins the names; a caller that needs the file to be absent has to choose a name that
// nothing else writes.
std::string freshPath(const std::string& name) { return korv::testing::testFolder() + "/" + name; }



// Works for both writer classes because it needs nothing but a write(path) callable on a const
// object. Each call goes to the same doc.xdmf and reads the text back at once, so documents can be
// compared as strings although the next call uses the same file.
template <typename Writer>
std::string documentOf(const Writer& writer) {
  // Shared by the calls of documentOf, so a test that checks whether a file exists must use
  // another name.
  const std::string path = freshPath("doc.xdmf");
  writer.write(path);
  return korv::testing::readTextFile(path);
}

using korv::testing::failureReport;

// Two triangles over four nodes: {2, 3} is three node numbers for each of 2 cells, {4, 3} is three
// coordinates for each of 4 nodes. The attribute calls in the mesh tests pass the same cell count
// 2.
XdmfWriter meshWriter() {
  XdmfWriter writer;
  writer.setMesh(2, "res.h5", "CellsAll/Topology", {2, 3}, DataType::Integer32,
                 "NodesAll/Coordnts", {4, 3}, DataType::Float64);
  return writer;
}

// Stops after the geometry and leaves Domain open, so a test can append either a filled or an
// empty collection. The types show up as NumberType and Precision: Integer32 gives Int with 4,
// Float64 gives Float with 8.
const char* const meshHeader =
    "<?xml version=\"1.0\"?>\n"
    "<Xdmf Version=\"2.0\">\n"
    "\t<Domain>\n"
    "\t\t<Topology TopologyType=\"Triangle\" NumberOfElements=\"2\">\n"
    "\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 3\" NumberType=\"Int\" "
    "Precision=\"4\">res.h5:CellsAll/Topology</DataItem>\n"
    "\t\t</Topology>\n"
    "\t\t<Geometry>\n"
    "\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"4 3\" NumberType=\"Float\" "
    "Precision=\"8\">res.h5:NodesAll/Coordnts</DataItem>\n"
    "\t\t</Geometry>\n";

// Covers a plain column, a vector joined from two columns and a function over columns of several
// files. The whole text is compared, so indentation, attribute order and line ends count as well.
TEST(XdmfWriter, DocumentWithTheThreeAttributeForms) {
  XdmfWriter writer = meshWriter();
  writer.addTimestep(0.0);
  // The last two numbers are the columns in the dataset and the one to take. Column 0 of 3 becomes
  // the slab "0 0 1 1 2 1": start at row 0, column 0, stride 1 and 1, count 2 rows by 1 column,
  // out of a "2 3" source.
  writer.addAttribute("water_surface", 2, "res.h5", "/RESULTS/CellsAll/HydState/0000000",
                      DataType::Float64, 3, 0);
  // Each listed column becomes its own slab: column 1 starts at "0 1", column 2 at "0 2". The two
  // components are joined with 0*$1 as a zero third one, hence Dimensions "2 3" for 2 cells.
  // Float32 gives Precision 4.
  writer.addVectorAttribute("spec_discharge", 2, "res.h5", "/RESULTS/CellsAll/HydState/0000000",
                            DataType::Float32, 3, {1, 2});
  // Attributes belong to the timestep added last: water_depth must appear under @3600.000000 only,
  // and the two attributes above only under @0.000000.
  writer.addTimestep(3600.0);
  // The lists are read in parallel, one position for each input: $0 is column 0 of the 3 in
  // res.h5, $1 is column 0 of the 1 in aux.h5. The source dimensions therefore differ, "2 3" and
  // "2 1", while both slabs select "2 1".
  writer.addColumnAttribute("water_depth", 2, "$0-$1", {"res.h5", "aux.h5"},
                            {"/RESULTS/CellsAll/HydState/0000001", "d/1"},
                            {DataType::Float64, DataType::Float64}, {3, 1}, {0, 0});

  // The mesh is written once in the header, and each timestep refers to it by an XPath, whose
  // positions count from 1.
  const std::string expected =
      std::string(meshHeader) +
      "\t\t<Grid GridType=\"Collection\" CollectionType=\"Temporal\">\n"
      "\t\t\t<Grid GridType=\"Uniform\" Name=\"@0.000000\">\n"
      "\t\t\t\t<Time TimeType=\"Single\" Value=\"0.000000\" />\n"
      "\t\t\t\t<Topology Reference=\"XML\">/Xdmf/Domain/Topology[1]</Topology>\n"
      "\t\t\t\t<Geometry Reference=\"XML\">/Xdmf/Domain/Geometry[1]</Geometry>\n"
      "\t\t\t\t<Attribute AttributeType=\"Scalar\" Center=\"Cell\" Name=\"water_surface\">\n"
      "\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 0 1 1 2 1</DataItem>\n"
      "\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 3\" NumberType=\"Float\" "
      "Precision=\"8\">res.h5:/RESULTS/CellsAll/HydState/0000000</DataItem>\n"
      "\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t</Attribute>\n"
      "\t\t\t\t<Attribute AttributeType=\"Vector\" Center=\"Cell\" Name=\"spec_discharge\">\n"
      "\t\t\t\t\t<DataItem ItemType=\"Function\" Function=\"JOIN($0, $1, 0*$1)\" "
      "Dimensions=\"2 3\">\n"
      "\t\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 1 1 1 2 1</DataItem>\n"
      "\t\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 3\" NumberType=\"Float\" "
      "Precision=\"4\">res.h5:/RESULTS/CellsAll/HydState/0000000</DataItem>\n"
      "\t\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 2 1 1 2 1</DataItem>\n"
      "\t\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 3\" NumberType=\"Float\" "
      "Precision=\"4\">res.h5:/RESULTS/CellsAll/HydState/0000000</DataItem>\n"
      "\t\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t</Attribute>\n"
      "\t\t\t</Grid>\n"
      "\t\t\t<Grid GridType=\"Uniform\" Name=\"@3600.000000\">\n"
      "\t\t\t\t<Time TimeType=\"Single\" Value=\"3600.000000\" />\n"
      "\t\t\t\t<Topology Reference=\"XML\">/Xdmf/Domain/Topology[1]</Topology>\n"
      "\t\t\t\t<Geometry Reference=\"XML\">/Xdmf/Domain/Geometry[1]</Geometry>\n"
      "\t\t\t\t<Attribute AttributeType=\"Scalar\" Center=\"Cell\" Name=\"water_depth\">\n"
      "\t\t\t\t\t<DataItem ItemType=\"Function\" Function=\"$0-$1\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 0 1 1 2 1</DataItem>\n"
      "\t\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 3\" NumberType=\"Float\" "
      "Precision=\"8\">res.h5:/RESULTS/CellsAll/HydState/0000001</DataItem>\n"
      "\t\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"2 1\">\n"
      "\t\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 0 1 1 2 1</DataItem>\n"
      "\t\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"2 1\" NumberType=\"Float\" "
      "Precision=\"8\">aux.h5:d/1</DataItem>\n"
      "\t\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t</Attribute>\n"
      "\t\t\t</Grid>\n"
      "\t\t</Grid>\n"
      "\t</Domain>\n"
      "</Xdmf>\n";
  // Both writes go to the same path, so the second comparison also fails if a write appends to the
  // file instead of replacing it.
  EXPECT_EQ(documentOf(writer), expected);
  // The writer keeps its state: a second write gives the same document.
  EXPECT_EQ(documentOf(writer), expected);
}

// With no timestep the collection is a self-closed element, not an opening and closing pair.
TEST(XdmfWriter, WithoutTimestepsTheCollectionIsEmpty) {
  const std::string expected = std::string(meshHeader) +
                               "\t\t<Grid GridType=\"Collection\" CollectionType=\"Temporal\" />\n"
                               "\t</Domain>\n"
                               "</Xdmf>\n";
  EXPECT_EQ(documentOf(meshWriter()), expected);

  // A second setMesh replaces the first.
  XdmfWriter writer;
  // Counts, file, dataset paths and the coordinate type all differ from the second call, so a
  // value left over from this one would show in the document.
  writer.setMesh(9, "other.h5", "T", {9, 3}, DataType::Integer32, "G", {5, 3}, DataType::Float32);
  writer.setMesh(2, "res.h5", "CellsAll/Topology", {2, 3}, DataType::Integer32,
                 "NodesAll/Coordnts", {4, 3}, DataType::Float64);
  EXPECT_EQ(documentOf(writer), expected);
}

// The writer must neither sort the times nor merge equal ones.
TEST(XdmfWriter, TimesInCallOrderWithSixDecimals) {
  XdmfWriter writer = meshWriter();
  // 10.5 comes twice and has to give two grids, -2.25 lies before its predecessor, and 1e-7 is too
  // small for six decimals and is written as 0.000000.
  for (double time : {10.5, -2.25, 10.5, 1e-7}) writer.addTimestep(time);
  const std::string document = documentOf(writer);
  std::vector<std::string> names;
  // The searched text is 7 characters long, so the number starts at at + 7 and runs to the next
  // quote. For Name="@10.500000" found at 0 the quote is at 16, and 16 - 0 - 7 = 9 characters are
  // taken. Searching on from at + 1 moves past the current match.
  for (std::size_t at = document.find("Name=\"@"); at != std::string::npos;
       at = document.find("Name=\"@", at + 1))
    names.push_back(document.substr(at + 7, document.find('"', at + 7) - at - 7));
  EXPECT_EQ(names, (std::vector<std::string>{"10.500000", "-2.250000", "10.500000", "0.000000"}));
  // The loop reads the grid names only; this checks that the Time element carries the same text.
  EXPECT_NE(document.find("<Time TimeType=\"Single\" Value=\"-2.250000\" />"), std::string::npos);
}

// All three attribute forms need a timestep to attach to and must fail without one.
TEST(XdmfWriter, AttributesOnlyAfterATimestep) {
  XdmfWriter writer = meshWriter();
  const std::string before = documentOf(writer);
  // The message's own full stop is followed by the comma of the location, so this text pins both
  // the message and the source it is raised from.
  const std::string report = "No timestep has been created yet., in file: dataio/XdmfWriter";
  EXPECT_NE(failureReport([&] { writer.addAttribute("a", 2, "f", "p", DataType::Float64, 3, 0); })
                .find(report),
            std::string::npos);
  EXPECT_NE(failureReport([&] {
              writer.addVectorAttribute("a", 2, "f", "p", DataType::Float64, 3, {0, 1});
            }).find(report),
            std::string::npos);
  EXPECT_NE(failureReport([&] {
              // Empty lists are accepted once a timestep exists, so here the missing timestep is
              // the only reason to fail.
              writer.addColumnAttribute("a", 2, "$0", {}, {}, {}, {}, {});
            }).find(report),
            std::string::npos);
  // The rejected calls must not have created a timestep or stored an attribute.
  EXPECT_EQ(documentOf(writer), before);
}

TEST(XdmfWriter, ColumnListsOfUnequalLengthAreRejected) {
  // One call of addColumnAttribute with its five lists and the text its failure must contain.
  struct Case {
    std::vector<std::string> files, datasets;
    std::vector<DataType> types;
    std::vector<std::uint64_t> sizes, indices;
    const char* message;
  };
  const DataType f = DataType::Float64;
  // The files list has one entry throughout, and each case empties exactly one other list. The
  // expected message names that list, so a check that looks at the wrong one is noticed.
  const Case cases[] = {
      {{"a"}, {}, {f}, {1}, {0}, "The dataset path descriptions are invalid."},
      {{"a"}, {"p"}, {}, {1}, {0}, "The dataset type descriptions are invalid."},
      {{"a"}, {"p"}, {f}, {}, {0}, "The dataset size descriptions are invalid."},
      {{"a"}, {"p"}, {f}, {1}, {}, "The dataset column descriptions are invalid."},
  };
  for (const Case& c : cases) {
    // A new writer for each case keeps one case from affecting the next.
    XdmfWriter writer = meshWriter();
    writer.addTimestep(1.0);
    // Taken after the timestep was added, so the later comparison shows that the rejected
    // attribute left nothing in that timestep.
    const std::string before = documentOf(writer);
    const std::string printed = failureReport([&] {
      writer.addColumnAttribute("x", 2, "$0", c.files, c.datasets, c.types, c.sizes, c.indices);
    });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_EQ(documentOf(writer), before);
  }

  // Empty lists give a function item without inputs.
  XdmfWriter writer = meshWriter();
  writer.addTimestep(1.0);
  // Five empty lists agree in length and pass the checks. The dimensions "2 1" thus come from the
  // element count 2, not from an input.
  writer.addColumnAttribute("x", 2, "7", {}, {}, {}, {}, {});
  EXPECT_NE(documentOf(writer).find(
                "<DataItem ItemType=\"Function\" Function=\"7\" Dimensions=\"2 1\" />"),
            std::string::npos);
}

TEST(XdmfWriter, FailuresLeaveNoDocumentBehind) {
  // Without a mesh there is nothing to describe: no file is created.
  XdmfWriter empty;
  // With a timestep present, the mesh is the only thing lacking.
  empty.addTimestep(0.0);
  // Not the doc.xdmf of documentOf, since a file left there by another call would spoil the check
  // for absence.
  const std::string path = freshPath("nomesh.xdmf");
  EXPECT_NE(failureReport([&] { empty.write(path); }).find("No mesh has been set yet."),
            std::string::npos);
  // Holds only if the mesh is checked before the file is opened for writing; otherwise an empty
  // file would remain.
  EXPECT_FALSE(std::filesystem::exists(path));

  // A file that cannot be opened is reported.
  const std::string report = failureReport([&] { meshWriter().write(freshPath("missing/x.xdmf")); });
  // Relies on write not creating the folder "missing" by itself.
  EXPECT_NE(report.find("Writing the XDMF file failed., in file: dataio/XdmfWriter"),
            std::string::npos);
}

// There is no shared mesh here: each timestep brings its own positions, so the number of particles
// may change from one to the next.
TEST(ParticleXdmfWriter, OnePointCloudPerTimestep) {
  ParticleXdmfWriter writer;
  // The time is the last argument, unlike in the mesh writer, where it is the only one. The count
  // 3 becomes NumberOfElements, and {3, 3} is written as the dimensions of the positions.
  writer.addTimestep(3, "res.h5", "/RESULTS/Particle/LagPosi/0000000", DataType::Float64, {3, 3},
                     0.5);
  // One column in the dataset and column 0 of it: the slab "0 0 1 1 3 1" covers the whole "3 1"
  // source.
  writer.addAttribute("lag_age", 3, "res.h5", "/RESULTS/Particle/LagAge/0000000",
                      DataType::Float64, 1, 0);
  // A timestep without particles is still written, with NumberOfElements 0 and the dimensions "0
  // 3", and it gets no attribute from the one before.
  writer.addTimestep(0, "res.h5", "/RESULTS/Particle/LagPosi/0000001", DataType::Float32, {0, 3},
                     1.5);
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<Xdmf Version=\"2.0\">\n"
      "\t<Domain>\n"
      "\t\t<Grid GridType=\"Collection\" CollectionType=\"Temporal\">\n"
      "\t\t\t<Grid GridType=\"Uniform\" Name=\"@0.500000\">\n"
      "\t\t\t\t<Time TimeType=\"Single\" Value=\"0.500000\" />\n"
      "\t\t\t\t<Topology TopologyType=\"Polyvertex\" NumberOfElements=\"3\" />\n"
      "\t\t\t\t<Geometry GeometryType=\"XYZ\">\n"
      "\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"3 3\" NumberType=\"Float\" "
      "Precision=\"8\">res.h5:/RESULTS/Particle/LagPosi/0000000</DataItem>\n"
      "\t\t\t\t</Geometry>\n"
      "\t\t\t\t<Attribute AttributeType=\"Scalar\" Center=\"Cell\" Name=\"lag_age\">\n"
      "\t\t\t\t\t<DataItem ItemType=\"HyperSlab\" Dimensions=\"3 1\">\n"
      "\t\t\t\t\t\t<DataItem Dimensions=\"3 2\" Format=\"XML\">0 0 1 1 3 1</DataItem>\n"
      "\t\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"3 1\" NumberType=\"Float\" "
      "Precision=\"8\">res.h5:/RESULTS/Particle/LagAge/0000000</DataItem>\n"
      "\t\t\t\t\t</DataItem>\n"
      "\t\t\t\t</Attribute>\n"
      "\t\t\t</Grid>\n"
      "\t\t\t<Grid GridType=\"Uniform\" Name=\"@1.500000\">\n"
      "\t\t\t\t<Time TimeType=\"Single\" Value=\"1.500000\" />\n"
      "\t\t\t\t<Topology TopologyType=\"Polyvertex\" NumberOfElements=\"0\" />\n"
      "\t\t\t\t<Geometry GeometryType=\"XYZ\">\n"
      "\t\t\t\t\t<DataItem Format=\"HDF\" Rank=\"2\" Dimensions=\"0 3\" NumberType=\"Float\" "
      "Precision=\"4\">res.h5:/RESULTS/Particle/LagPosi/0000001</DataItem>\n"
      "\t\t\t\t</Geometry>\n"
      "\t\t\t</Grid>\n"
      "\t\t</Grid>\n"
      "\t</Domain>\n"
      "</Xdmf>\n";
  EXPECT_EQ(documentOf(writer), expected);
  // The topology is Polyvertex already, so this call must leave the document unchanged.
  writer.setPolyvertex();
  EXPECT_EQ(documentOf(writer), expected);
}

TEST(ParticleXdmfWriter, EmptyCollectionAndAttributesOnlyAfterATimestep) {
  ParticleXdmfWriter writer;
  // The failed call must not add a timestep, which the empty collection below confirms. Unlike the
  // mesh writer, this one writes its document without any mesh having been set.
  EXPECT_NE(failureReport([&] {
              writer.addVectorAttribute("v", 1, "f", "p", DataType::Float64, 5, {0, 1});
            }).find("No timestep has been created yet., in file: dataio/ParticleXdmfWriter"),
            std::string::npos);
  EXPECT_EQ(documentOf(writer),
            "<?xml version=\"1.0\"?>\n"
            "<Xdmf Version=\"2.0\">\n"
            "\t<Domain>\n"
            "\t\t<Grid GridType=\"Collection\" CollectionType=\"Temporal\" />\n"
            "\t</Domain>\n"
            "</Xdmf>\n");
}

TEST(XdmfBuilders, NamesOfTheEnumerations) {
  EXPECT_EQ(dataio::to_string(dataio::Center::Node), "Node");
  EXPECT_EQ(dataio::to_string(dataio::ElementType::Quadrilateral), "Quadrilateral");
  // Numbers that match no enumerator must throw rather than give some text; the exception is the
  // standard one and is not read through failureReport.
  EXPECT_THROW(dataio::to_string(static_cast<dataio::Center>(7)), std::invalid_argument);
  EXPECT_THROW(dataio::to_string(static_cast<dataio::ElementType>(9)), std::invalid_argument);
}

}  // namespace
