// KRv4_KORVMD_results on generated two-sub-domain results files: the XDMF document's grids,
// times and data items (naming the results file from the document's folder), the ordering and
// sharing of output indexes, the failures of the table of the program, and the document opened
// by ParaView in a copied folder (skipped without pvbatch).
#include "FileDamage.h"
#include "MultiDomainResultsFile.h"

#include <fcntl.h>
#include <hdf5.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace {

using namespace results::test;
namespace fs = std::filesystem;

const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_results";

// Each test works in a folder of its own with a configuration that asks for the xdmf format. The
// program runs as a separate process inside that folder, so the tests judge it by its exit code,
// its output and the files it leaves.
class MultiDomainResults : public ::testing::Test {
protected:
  void SetUp() override {
    folder = freshFolder();
    writeText(folder / "config.json", R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})");
  }

  // Both names are taken relative to the test's folder, because the program is started there; an
  // absolute results path works as well.
  Outcome exportTo(const std::string& results, const std::string& output = "run.xdmf") const {
    return runIn(folder, program, {"-f", "config.json", "-r", results, "-o", output});
  }

  // The exported document, parsed.
  pugi::xml_document exported(const std::string& output = "run.xdmf") const {
    pugi::xml_document document;
    // A fatal assertion cannot be used in a function that returns a value. After a failed load the
    // document is empty, and pugixml answers lookups in it with null nodes and empty strings, so
    // the caller's comparisons fail without a crash.
    EXPECT_TRUE(document.load_file((folder / output).c_str())) << output;
    return document;
  }

  fs::path folder;
};

// Only direct children are visited, in document order, so the result also fixes the sequence of
// the time steps.
std::vector<std::string> gridNames(const pugi::xml_node& collection) {
  std::vector<std::string> names;
  for (const pugi::xml_node& grid : collection.children("Grid"))
    names.push_back(grid.attribute("Name").value());
  return names;
}

TEST_F(MultiDomainResults, EverySubDomainIsATemporalCollectionOfItsOutputs) {
  writeMultiDomainResults((folder / "res.h5").string());
  const Outcome run = exportTo("res.h5");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const pugi::xml_document document = exported();
  const pugi::xml_node domain = document.child("Xdmf").child("Domain");
  EXPECT_STREQ(document.child("Xdmf").attribute("Version").value(), "2.0");
  const pugi::xml_node model = domain.child("Grid");
  EXPECT_STREQ(model.attribute("GridType").value(), "Collection");
  // A missing attribute converts to false, so this demands that the outer collection carries no
  // CollectionType, in contrast to the temporal collections inside it.
  EXPECT_FALSE(model.attribute("CollectionType"));
  std::vector<std::string> subDomains;
  for (const pugi::xml_node& sub : model.children("Grid")) {
    subDomains.push_back(sub.attribute("Name").value());
    EXPECT_STREQ(sub.attribute("CollectionType").value(), "Temporal");
  }
  EXPECT_EQ(subDomains, (std::vector<std::string>{"lake", "river"}));

  const pugi::xml_node river = model.find_child_by_attribute("Grid", "Name", "river");
  EXPECT_EQ(gridNames(river), (std::vector<std::string>{"river@0.000000", "river@600.000000",
                                                        "river@1200.000000"}));
  const pugi::xml_node grid = river.child("Grid");
  EXPECT_STREQ(grid.child("Time").attribute("Value").value(), "0.000000");
  // The river has a quadrilateral and a triangle, so one fixed element type cannot describe it.
  // The element count is 2 cells, not the 9 numbers of the stored topology array.
  EXPECT_STREQ(grid.child("Topology").attribute("TopologyType").value(), "Mixed");
  EXPECT_STREQ(grid.child("Topology").attribute("NumberOfElements").value(), "2");
  EXPECT_STREQ(grid.child("Topology").child("DataItem").child_value(),
               "res.h5:/Domain/river/CellsAll/Topology");
  EXPECT_STREQ(grid.child("Geometry").child("DataItem").attribute("Dimensions").value(), "5 3");
  std::vector<std::string> attributes;
  // Name, center and reference are joined into one string per attribute, so a single comparison
  // covers all three and also the order, node results before cell results.
  for (const pugi::xml_node& attribute : grid.children("Attribute"))
    attributes.push_back(std::string(attribute.attribute("Name").value()) + ":" +
                         attribute.attribute("Center").value() + ":" +
                         attribute.child("DataItem").child_value());
  EXPECT_EQ(attributes, (std::vector<std::string>{
                            "wse:Node:res.h5:/Domain/river/RESULTS/NodesAll/wse/0",
                            "depth:Cell:res.h5:/Domain/river/RESULTS/CellsAll/depth/0"}));
}

// Data items name the results file from the document's folder: a relative -r is rewritten for a
// document in another folder, an absolute one is kept.
TEST_F(MultiDomainResults, DataItemsNameTheResultsFileFromTheDocumentsFolder) {
  fs::create_directories(folder / "run");
  writeMultiDomainResults((folder / "run/res.h5").string());
  const std::string absolute = (folder / "run/res.h5").string();
  // From xdmf/deep the way to the results is two folders up and then down into run, hence
  // ../../run/res.h5. The detour in ./run/../run/res.h5 is expected to be gone from the reference,
  // leaving run/res.h5.
  const struct {
    std::string results, output, reference;
  } cases[] = {
      {"run/res.h5", "run/res.xdmf", "res.h5"},
      {"run/res.h5", "xdmf/deep/res.xdmf", "../../run/res.h5"},
      {"./run/../run/res.h5", "res.xdmf", "run/res.h5"},
      {absolute, "xdmf/res.xdmf", absolute},
  };
  // The target folders must exist beforehand: FailuresNameTheirCause expects an export into a
  // folder that does not exist to fail.
  fs::create_directories(folder / "xdmf/deep");
  for (const auto& c : cases) {
    const Outcome run = exportTo(c.results, c.output);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const pugi::xml_document document = exported(c.output);
    // The two nested Grid steps lead to the first sub-domain, lake, and the check below takes the
    // topology of its first time step.
    const pugi::xml_node lake = document.child("Xdmf").child("Domain").child("Grid").child("Grid");
    EXPECT_EQ(std::string(lake.child("Grid").child("Topology").child("DataItem").child_value()),
              c.reference + ":/Domain/lake/CellsAll/Topology")
        << c.results << " -> " << c.output;
  }
}

}  // namespace

namespace {

// Output indexes by their number: "0000010" and "10" are one grid, 1 < 2 < 10; a quantity
// without a dataset for an index has no attribute there; a two-column result keeps rank 2.
// The front 'results' tells the kind from ".config/domain" and starts this program.
TEST_F(MultiDomainResults, FrontStartsTheMultiDomainProgram) {
  writeMultiDomainResults((folder / "res.h5").string());
  const Outcome run = runIn(folder, std::string(KORV_BIN_DIR) + "/KRv4_results",
                            {"config.json", "res.h5", "-o", "front.xdmf"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The text comes from the started program and shows which one the front chose; the equal
  // documents below show that the front passed the arguments on correctly.
  EXPECT_NE(run.out.find("KORVMD results binary"), std::string::npos) << run.out;
  ASSERT_EQ(exportTo("res.h5").exitCode, 0);
  // Both documents lie in the same folder, so their references to the results file are the same
  // and the whole texts can be compared.
  EXPECT_EQ(korv::testing::readTextFile((folder / "front.xdmf").string()),
            korv::testing::readTextFile((folder / "run.xdmf").string()));
}

TEST_F(MultiDomainResults, OutputIndexesAreNumbersSharedByTheirQuantities) {
  writeMultiDomainResults((folder / "res.h5").string(), [](const h5io::File& file) {
    const std::string results = "/Domain/lake/RESULTS";
    writeTable(file, results + "/NodesAll/wse/10", std::vector<double>(4, 1.0), 1, 6000.0);
    writeTable(file, results + "/CellsAll/depth/0000010", std::vector<double>(2, 2.0), 1, 7000.0);
    // Four values in two columns give one row for each of the lake's two cells, which is the 2 by
    // 2 checked below. It exists for index 1 only, so the grid of index 10 must not show a
    // velocity.
    writeTable(file, results + "/CellsAll/velocity/1", std::vector<double>(4, 0.5), 2, 600.0);
    // The pond has a mesh entry but no results. Its coordinates are a text instead of a table, and
    // the export is still expected to succeed, with the pond named in the document and no time
    // grid under it.
    h5io::writeString(file, "/Domain/pond/NodesAll/Coordnts", "unused");
    writeTable(file, "/Domain/pond/CellsAll/Topology", std::vector<std::int32_t>{4, 0, 1, 2}, 1);
    h5io::writeAttribute(file, "/Domain/pond/CellsAll/Topology", "number_of_elements", 1.0);
  });
  ASSERT_EQ(exportTo("res.h5").exitCode, 0);
  const pugi::xml_document document = exported();
  const pugi::xml_node model = document.child("Xdmf").child("Domain").child("Grid");
  const pugi::xml_node lake = model.find_child_by_attribute("Grid", "Name", "lake");
  EXPECT_EQ(gridNames(lake), (std::vector<std::string>{"lake@0.000000", "lake@600.000000",
                                                       "lake@1200.000000", "lake@6000.000000"}));
  std::vector<std::string> at10;
  // The last child is the grid of index 10, as 10 sorts after 2 by number; sorted as text it would
  // stand before 2. The references keep the spelling stored in the file, 0000010 included.
  for (const pugi::xml_node& attribute : lake.last_child().children("Attribute"))
    at10.push_back(attribute.child("DataItem").child_value());
  EXPECT_EQ(at10, (std::vector<std::string>{"res.h5:/Domain/lake/RESULTS/NodesAll/wse/10",
                                            "res.h5:/Domain/lake/RESULTS/CellsAll/depth/0000010"}));
  const pugi::xml_node velocity =
      lake.find_child_by_attribute("Grid", "Name", "lake@600.000000")
          .find_child_by_attribute("Attribute", "Name", "velocity");
  EXPECT_STREQ(velocity.attribute("AttributeType").value(), "Scalar");
  EXPECT_STREQ(velocity.child("DataItem").attribute("Rank").value(), "2");
  EXPECT_STREQ(velocity.child("DataItem").attribute("Dimensions").value(), "2 2");
  const pugi::xml_node pond = model.find_child_by_attribute("Grid", "Name", "pond");
  EXPECT_TRUE(pond);
  EXPECT_FALSE(pond.child("Grid"));
}

TEST_F(MultiDomainResults, FailuresNameTheirCause) {
  // Writes a file and hands back its name, so that a row of the table below can create its input
  // where it is used. All the files therefore exist before the first export runs.
  const auto results = [&](const std::string& name, const std::function<void(const h5io::File&)>& write) {
    const h5io::File file = h5io::openFile((folder / name).string(), h5io::Truncate);
    write(file);
    h5io::flush(file);
    return name;
  };
  writeMultiDomainResults((folder / "good.h5").string());
  // The name `last` is not a number and so cannot be an output index. This extra dataset is the
  // only difference from good.h5, which makes it the cause of the failure.
  writeMultiDomainResults((folder / "badname.h5").string(), [](const h5io::File& file) {
    writeTable(file, "/Domain/lake/RESULTS/NodesAll/wse/last", std::vector<double>(4, 1.0), 1, 1.0);
  });
  const struct {
    std::string results;
    std::string output;
    std::string message;  // on the error stream; empty: only the exit code
  } cases[] = {
      {results("hpc.h5", [](const h5io::File& file) { writeTable(file, "/x", std::vector<double>{1}, 1); }),
       "run.xdmf", " -> The results file is not from a KORVMD simulation., in file: main_results_md"},
      {results("other.h5", [](const h5io::File& file) { h5io::writeString(file, ".config/domain", "KORV"); }),
       "run.xdmf", " -> Reading the domain from the results file failed."},
      {"missing.h5", "run.xdmf",
       " -> Reading the domain from the results file failed.\n -> Reading from the file 'missing.h5' failed.\n"},
      {results("empty.h5", [](const h5io::File& file) { h5io::writeString(file, ".config/domain", "KORVMD"); }),
       "run.xdmf", " -> The results file does not contain results., in file: main_results_md"},
      {results("nomesh.h5", [](const h5io::File& file) {
         // The file passes as a multi-domain one and has a result, but the lake has no coordinates
         // or topology, so the failure comes only when the sub-domain is read.
         h5io::writeString(file, ".config/domain", "KORVMD");
         writeTable(file, "/Domain/lake/RESULTS/NodesAll/wse/0", std::vector<double>{1}, 1, 0.0);
       }),
       "run.xdmf", " -> Reading the results from the results file 'nomesh.h5' failed.\n -> Accessing the HDF5 "},
      {"good.h5", "no/run.xdmf", " -> Writing the XDMF file failed., in file: main_results_md"},
      {"badname.h5", "run.xdmf", ""},
  };
  for (const auto& c : cases) {
    const Outcome run = exportTo(c.results, c.output);
    EXPECT_EQ(run.exitCode, 1) << c.results;
    // Searching for an empty message succeeds at position 0, so the badname.h5 row is judged by
    // its exit code and the absent document alone.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.results << "\n" << run.err;
    // The folder is shared by all rows, so a document left by one of them would also fail the rows
    // after it.
    EXPECT_FALSE(fs::exists(folder / "run.xdmf")) << c.results;
  }
}

// A depth written with its checksum and digest, as a plane writes its results, then raised by
// 5 m as an HDF5 tool edits (the checksum computed anew, the digest left): the document is not
// written, the failure names the file and the dataset. Unchanged, it exports.
TEST_F(MultiDomainResults, AResultChangedSinceItWasWrittenIsRefusedNamingFileAndDataset) {
  const std::string depth = "/Domain/lake/RESULTS/CellsAll/depth/1";
  // These are the values the file already holds at output 1: 0.5 + 0.125 = 0.625 and 0.5 + 0.1 +
  // 0.125 = 0.725. The raised file ends up with 5.625 and 5.725.
  const std::vector<double> written = {cellDepth(0, 0, 1), cellDepth(0, 1, 1)};
  for (const char* name : {"kept.h5", "raised.h5"}) {
    writeMultiDomainResults((folder / name).string(), [&](const h5io::File& file) {
      // The helper has already stored a dataset at this path without a checksum. Its link has to
      // go first, so that the checksummed one can be created under the same name.
      ASSERT_GE(H5Ldelete(file.id(), depth.c_str(), H5P_DEFAULT), 0);
      // The time attribute went with the deleted dataset and is set again, so kept.h5 differs from
      // an ordinary results file only in how this depth is stored.
      h5io::write(file, depth, written.data(), {2, 1}, h5io::Storage::Checksummed).setAttribute("t", outputTimes[1]);
    });
  }
  h5io::testing::overwriteValues((folder / "raised.h5").string(), depth, {written[0] + 5.0, written[1] + 5.0});
  EXPECT_EQ(exportTo("kept.h5").exitCode, 0);
  // Without this the document of the good export would still be there, and the last check could
  // not tell whether the refused export wrote one.
  fs::remove(folder / "run.xdmf");
  const Outcome raised = exportTo("raised.h5");
  EXPECT_EQ(raised.exitCode, 1);
  EXPECT_NE(raised.err.find(" -> Reading the results from the results file 'raised.h5' failed.\n -> The HDF5 dataset '" +
                            depth + "' fails its checksum: the file is damaged."),
            std::string::npos)
      << raised.err;
  EXPECT_FALSE(fs::exists(folder / "run.xdmf"));
}

// A sub-domain's own file, which the results file links to as a plane's run does, held by the
// simulation that writes it (HDF5's whole lock): the failure says so, names that file and how to
// read it meanwhile.
TEST_F(MultiDomainResults, ASubDomainFileARunningSimulationHoldsIsSaidSo) {
  writeMultiDomainResults((folder / "lake.h5").string());
  {
    // The linking file holds no lake data of its own, only the domain kind and the external link.
    // The block closes it before the program reads it.
    const h5io::File file = h5io::openFile((folder / "linked.h5").string(), h5io::Truncate);
    h5io::writeString(file, h5io::plane::DomainKindPath, h5io::plane::DomainKind);
    h5io::createExternalLink(file, "/Domain/lake", "lake.h5", "/Domain/lake");
  }
  // The same file exports while nobody holds lake.h5, so the later failure can come only from the
  // lock.
  ASSERT_EQ(exportTo("linked.h5").exitCode, 0);
  // A lock from flock belongs to the open file, not to its access mode, so a read-only descriptor
  // can take the exclusive one. O_CLOEXEC keeps the descriptor out of the program started next.
  const int writer = ::open((folder / "lake.h5").c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB makes the test fail at once if the lock is already taken, where a plain request would
  // wait. The lock has to last until the export has ended, so the descriptor is closed only after
  // that run.
  ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
  fs::remove(folder / "run.xdmf");
  const Outcome held = exportTo("linked.h5");
  ::close(writer);
  EXPECT_EQ(held.exitCode, 1);
  EXPECT_NE(held.err.find("'linked.h5' failed.\n -> Accessing the HDF5 group '/Domain' failed. The HDF5 file '"),
            std::string::npos)
      << held.err;
  EXPECT_NE(held.err.find("lake.h5' is open in a program that writes it, a running simulation: read it when the run "
                          "has ended, or meanwhile with the environment variable HDF5_USE_FILE_LOCKING=FALSE"),
            std::string::npos)
      << held.err;
  EXPECT_FALSE(fs::exists(folder / "run.xdmf"));
}

// ParaView's XDMF reader sees one block per sub-domain, with its cells, points, times and the
// stored values at the nodes and cells, in a copy of the run's folder opened from elsewhere.
TEST_F(MultiDomainResults, OpensInParaView) {
  const char* batch = "/usr/bin/pvbatch";
  if (!fs::exists(batch)) GTEST_SKIP() << "ParaView's pvbatch is not installed";
  fs::create_directories(folder / "run/xdmf");
  writeMultiDomainResults((folder / "run/res.h5").string());
  // The document lies one folder below the results file, so its references lead through the parent
  // folder and stay valid when the run folder is copied as a whole.
  ASSERT_EQ(exportTo("run/res.h5", "run/xdmf/run.xdmf").exitCode, 0);
  fs::copy(folder / "run", folder / "copy", fs::copy_options::recursive);
  // With the original gone, a reference that still led to the old place would find nothing, and
  // the check could not pass by reading the wrong file.
  fs::remove_all(folder / "run");

  nlohmann::json expected = {{"times", outputTimes}, {"subDomains", nlohmann::json::array()}};
  // One row per sub-domain, in the order of subDomainMeshes: the lake with two triangles, the
  // river with a quadrilateral and a triangle. A new mesh there needs a row here, as the loop
  // indexes both with s.
  const std::vector<std::vector<int>> cellTypes = {{5, 5}, {9, 5}};  // VTK triangle 5, quad 9
  for (int s = 0; s < static_cast<int>(subDomainMeshes().size()); ++s) {
    const SubDomainMesh& mesh = subDomainMeshes()[s];
    nlohmann::json sub = {{"name", mesh.name}, {"cellTypes", cellTypes[s]},
                          {"points", nlohmann::json::array()}, {"arrays", nlohmann::json::array()}};
    const int nodes = static_cast<int>(mesh.coordinates.size() / 3);
    for (int n = 0; n < nodes; ++n)
      sub["points"].push_back({mesh.coordinates[3 * n], mesh.coordinates[3 * n + 1],
                               mesh.coordinates[3 * n + 2]});
    // The expected values come from the same functions that filled the file. For the river at
    // output 2, node 4 has 10 + 4 + 0.5 = 14.5 and cell 1 has 0.5 + 1 + 0.1 + 0.25 = 1.85.
    for (int k = 0; k < static_cast<int>(outputTimes.size()); ++k) {
      std::vector<double> wse, depth;
      for (int e = 0; e < nodes; ++e) wse.push_back(nodeWse(s, e, k));
      for (int e = 0; e < static_cast<int>(mesh.cells); ++e) depth.push_back(cellDepth(s, e, k));
      sub["arrays"].push_back({{"time", outputTimes[k]}, {"center", "Node"}, {"name", "wse"}, {"values", wse}});
      sub["arrays"].push_back({{"time", outputTimes[k]}, {"center", "Cell"}, {"name", "depth"}, {"values", depth}});
    }
    expected["subDomains"].push_back(sub);
  }
  writeText(folder / "expected.json", expected.dump());
  const Outcome check =
      runIn(folder, batch, {std::string(KORV_SOURCE_DIR) + "/src/results/tests/check_md_xdmf.py",
                            "copy/xdmf/run.xdmf", "expected.json"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  // An exit code of 0 is not enough on its own: the script's own word must appear in the output,
  // which shows that it ran as far as reporting its check.
  EXPECT_NE(check.out.find("checked"), std::string::npos) << check.out << check.err;
}

}  // namespace
