// Output times, index lookup and table reads of a small results file written in the test.
#include "TestFiles.h"

#include "FailureReport.h"
#include "FileDamage.h"

#include "KorvException.h"
#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace {

using dataio::ResultReader;
using dataio::resultDatasetPath;
using Times = api::IResultReader::OutputTimes;

const std::string hyd = "CellsAll/HydState";
const std::string flux = "EdgesAll/FluxesHy";

// A results file: for each result name, the list of times of its datasets 0, 1, ...
std::string writeResults(const std::string& fileName,
                         const std::map<std::string, std::vector<double>>& timesOf) {
  const std::string name = h5io::test::freshPath(fileName);
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  const double row[3] = {1.0, 2.0, 3.0};
  // Position in the list becomes the dataset index, so the times need not ascend: of {0.0,
  // 10.0004, 20.0} the value 10.0004 goes to dataset 0000001. The numbers in the row play no part
  // in the tests that use this helper.
  for (const auto& [result, times] : timesOf)
    for (std::size_t i = 0; i < times.size(); ++i)
      h5io::write(file, resultDatasetPath(result, static_cast<std::int32_t>(i)), row, {1, 3})
          .setAttribute("t", times[i]);
  return name;
}

using korv::testing::failureReport;

TEST(ResultDatasetPath, SevenDigitsOrMoreAndNamesOfAnyLength) {
  // The index is padded with zeros to seven digits but not cut to them: 12 becomes 0000012, while
  // the eight digits of 12345678 stay whole.
  EXPECT_EQ(resultDatasetPath(hyd, 12), "/RESULTS/CellsAll/HydState/0000012");
  EXPECT_EQ(resultDatasetPath(hyd, 0), "/RESULTS/CellsAll/HydState/0000000");
  EXPECT_EQ(resultDatasetPath(hyd, 12345678), "/RESULTS/CellsAll/HydState/12345678");
  const std::string longName(300, 'n');
  EXPECT_EQ(resultDatasetPath(longName, 3), "/RESULTS/" + longName + "/0000003");

  // A long result name round-trips through the file as well.
  const std::string name = writeResults("long.h5", {{"Set/" + longName, {5.0}}});
  EXPECT_EQ(ResultReader(name).getOutputTimes({"Set/" + longName}, true), (Times{{5.0, 0}}));
}

TEST(ResultReaderTimes, SharedTimesGiveOneIndexEach) {
  // The fourth time is smaller than the second, so time order and dataset order differ: 0.1 + 0.2
  // must come back with its dataset index 3, not with its rank 1 among the sorted times.
  const std::vector<double> times = {0.0, 10.0004, 20.0, 0.1 + 0.2, 3600.0};
  const std::string name = writeResults("shared.h5", {{hyd, times}, {flux, times}});
  const ResultReader reader(name);
  EXPECT_EQ(reader.getFileName(), name);
  // Times are compared as exact doubles here, so the expected key is spelled 0.1 + 0.2
  // (0.30000000000000004) and not 0.3.
  EXPECT_EQ(reader.getOutputTimes({hyd, flux}, true),
            (Times{{0.0, 0}, {0.1 + 0.2, 3}, {10.0004, 1}, {20.0, 2}, {3600.0, 4}}));
  EXPECT_EQ(reader.listOutputDatasets({hyd, flux}).at(20.0), (std::vector<std::int32_t>{2, 2}));

  struct Case {
    double t;
    std::int32_t digits;
    std::int32_t index;
  };
  // At 0 digits 3600.4 rounds to 3600 and finds index 4, while 3600.6 rounds to 3601 and finds
  // nothing, which is -1. At 100 digits a little room is left: 0.3 meets the stored
  // 0.30000000000000004, but 20.000001 does not meet 20.
  const Case cases[] = {
      {10.0, 3, 1},      // 10.0004 and 10.0 both give 10.000
      {10.0008, 3, -1},  // 10.001
      {3600.0, 0, 4},    {3600.4, 0, 4},   {3600.6, 0, -1},
      {0.3, 100, 3},     // the restart's digit count: summed steps still match
      {20.0, 100, 2},    {20.000001, 100, -1},
      {20.0, -1, -1},    // no digits, no match
      {7.0, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "t=" << c.t << " digits=" << c.digits);
    EXPECT_EQ(reader.findOutputIndex({hyd, flux}, c.t, c.digits), c.index);
  }

  ::testing::internal::CaptureStdout();
  // The listing follows time, not dataset index, and shows at most six significant digits:
  // 0.30000000000000004 prints as 0.3, and 10.0004 keeps all its digits.
  reader.printAvailableTimes({hyd});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            " -> t[s]: 0\n -> t[s]: 0.3\n -> t[s]: 10.0004\n -> t[s]: 20\n -> t[s]: 3600\n");
}

TEST(ResultReaderTimes, NamesWithoutResultsGiveNothing) {
  const std::string name = writeResults("none.h5", {{hyd, {1.0}}});
  const ResultReader reader(name);
  // Even with true as second argument, a name without any output gives an empty map and no
  // failure: there is no time at which a result could be lacking.
  EXPECT_TRUE(reader.getOutputTimes({"CellsAll/Missing"}, true).empty());
  EXPECT_EQ(reader.findOutputIndex({"CellsAll/Missing"}, 1.0, 3), -1);
  ::testing::internal::CaptureStdout();
  reader.printAvailableTimes({"CellsAll/Missing"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(ResultReaderTimes, MissingAndDisagreeingResultsAreReported) {
  // Only the second list reaches t = 4, as dataset 4. Asked with true, the reader reports that
  // time as incomplete; asked with false, it keeps the time with the one index it found.
  const std::string partial =
      writeResults("partial.h5", {{hyd, {0, 1, 2, 3}}, {flux, {0, 1, 2, 3, 4}}});
  const ResultReader reader(partial);
  const std::string printed = failureReport([&] { reader.getOutputTimes({hyd, flux}, true); });
  EXPECT_EQ(printed, " -> not all needed results are found for t=4s in the results file '" + partial +
                         "' (1 of the 2 results)\n");
  EXPECT_EQ(reader.getOutputTimes({hyd, flux}, false).at(4.0), 4);
  failureReport([&] { reader.findOutputIndex({hyd, flux}, 4.0, 3); });

  // Time 5 is dataset 2 in the first list and dataset 3 in the second, so no single index fits it.
  // Passing false lets time 2, absent from the first list, go by, and the report is then about the
  // indexes.
  const std::string shifted = writeResults("shifted.h5", {{hyd, {0, 1, 5}}, {flux, {0, 1, 2, 5}}});
  EXPECT_EQ(failureReport([&] { ResultReader(shifted).getOutputTimes({hyd, flux}, false); }),
            " -> corrupt result file! The results file '" + shifted +
                "' holds the outputs of t = 5 s under different indexes: 2 3 (the time attribute 't' of one of them "
                "is damaged, or the file was written by several runs).\n");
}

TEST(ResultReaderTimes, OutputWithoutTimeIsReportedByName) {
  const std::string name = writeResults("stamp.h5", {{hyd, {0.0}}});
  {
    const double row[1] = {0.0};
    // No setAttribute follows this write, so dataset 1 exists without "t" while dataset 0 has one,
    // and the report must name dataset 1.
    h5io::write(h5io::openFile(name, h5io::ReadWrite), resultDatasetPath(hyd, 1), row, {1, 1});
  }
  EXPECT_EQ(failureReport([&] { ResultReader(name).getOutputTimes({hyd}, true); }),
            " -> Reading results from file failed: the output '/RESULTS/CellsAll/HydState/0000001' in '" + name +
                "' has no readable time attribute 't'.\n");
  // A time that is no number (a damaged attribute) is no time of an output either.
  h5io::writeAttribute(h5io::openFile(name, h5io::ReadWrite), resultDatasetPath(hyd, 1), "t", std::nan(""));
  // NaN compares false with every number, itself included, so it could be neither ordered nor
  // looked up among the output times.
  EXPECT_EQ(failureReport([&] { ResultReader(name).getOutputTimes({hyd}, true); }),
            " -> Reading results from file failed: the output '/RESULTS/CellsAll/HydState/0000001' in '" + name +
                "' has the time nan in its attribute 't', no finite number: the file is damaged.\n");
  // A checksummed output whose time was changed on its own (by a tool that knows nothing of its
  // digest) is refused as damaged.
  {
    const h5io::File file = h5io::openFile(name, h5io::ReadWrite);
    const double row[1] = {0.0};
    h5io::write(file, resultDatasetPath(hyd, 1), row, {1, 1}, h5io::Storage::Checksummed).setAttribute("t", 1.0);
    // The plain HDF5 calls bypass h5io: the stored time becomes 2.0 while the digest still belongs
    // to 1.0.
    const hid_t object = H5Oopen(file.id(), resultDatasetPath(hyd, 1).c_str(), H5P_DEFAULT);
    const hid_t attribute = H5Aopen(object, "t", H5P_DEFAULT);
    const double other = 2.0;
    H5Awrite(attribute, H5T_NATIVE_DOUBLE, &other);
    H5Aclose(attribute);
    H5Oclose(object);
  }
  EXPECT_EQ(failureReport([&] { ResultReader(name).getOutputTimes({hyd}, true); }),
            " -> Reading results from file failed: The HDF5 dataset '/RESULTS/CellsAll/HydState/0000001' of the file '" +
                name + "' holds in its attribute 't' another value than it was written with: the file is damaged.\n");
}

// Gives each test a newly written tables.h5, since SetUp runs before every TEST_F. Values lie row
// by row: the six topology numbers with shape {2, 3} read back as {0, 1, 2} and {2, 1, 3}.
class ResultReaderTables : public ::testing::Test {
protected:
  void SetUp() override {
    name = h5io::test::freshPath("tables.h5");
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    const std::int32_t topology[6] = {0, 1, 2, 2, 1, 3};
    const double coordinates[6] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5};
    const double depth = 0.75;
    const std::int32_t count = 42;
    h5io::write(file, "Topology", topology, {2, 3});
    h5io::write(file, "Coordnts", coordinates, {3, 2});
    h5io::write(file, "Depth", &depth, {1, 1});
    h5io::write(file, "Count", &count, {1, 1});
    // Shape {2, 1} takes just the first two of the six numbers. It has two dimensions, as the 1 x
    // 1 scalars have, but a size that a scalar read must refuse.
    h5io::write(file, "Column", coordinates, {2, 1});
    const hsize_t four = 4;
    // Created with HDF5 directly to get a dataset of one dimension, where the writes above give
    // two. Its four values are never written, as the reads of it are refused for the dimension.
    const hid_t line = H5Screate_simple(1, &four, nullptr);
    H5Dclose(H5Dcreate2(file.id(), "Line", H5T_NATIVE_DOUBLE, line, H5P_DEFAULT, H5P_DEFAULT,
                        H5P_DEFAULT));
    H5Sclose(line);
  }
  std::string name;
};

TEST_F(ResultReaderTables, ReadsTablesColumnsAndScalars) {
  const ResultReader reader(name);
  EXPECT_EQ(reader.readIntTable("Topology"), (std::vector<std::vector<std::int32_t>>{{0, 1, 2}, {2, 1, 3}}));
  EXPECT_EQ(reader.readDoubleTable("Coordnts"),
            (std::vector<std::vector<double>>{{0.0, 0.5}, {1.0, 1.5}, {2.0, 2.5}}));
  EXPECT_EQ(reader.readColumn("Coordnts", 1), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(reader.readDouble("Depth"), 0.75);
  EXPECT_EQ(reader.readInt("Count"), 42);
  EXPECT_EQ(reader.readShape("Coordnts"), (std::array<std::uint64_t, 2>{3, 2}));
}

TEST_F(ResultReaderTables, FailedReadsNameTheDatasetAndTheFault) {
  const ResultReader reader(name);
  const std::string prefix = " -> Reading results from the file '" + name + "' failed: ";
  // Named once, by the prefix.
  const std::string inFile = "'";
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string message;
  };
  // A wrong number of dimensions is reported as "dimension", the right number with a wrong extent
  // as "size". Coordnts has two columns, so 0 and 1 are valid, and 2 and -1 are the nearest
  // indexes outside on either side.
  const Case cases[] = {
      {"scalar of 2 x 1", [&] { reader.readDouble("Column"); },
       "The size of the HDF5 dataset 'Column" + inFile + " is invalid."},
      {"integer of 1 x 3", [&] { reader.readInt("Topology"); },
       "The size of the HDF5 dataset 'Topology" + inFile + " is invalid."},
      {"shape of 1-D", [&] { reader.readShape("Line"); },
       "The dimension of the HDF5 dataset 'Line" + inFile + " is invalid."},
      {"missing table", [&] { reader.readDoubleTable("Nothing"); },
       "Accessing the HDF5 dataset 'Nothing" + inFile + " failed."},
      {"missing shape", [&] { reader.readShape("Nothing"); },
       "Accessing the HDF5 dataset 'Nothing" + inFile + " failed."},
      {"column beyond the table", [&] { reader.readColumn("Coordnts", 2); },
       "Reading from the HDF5 dataset 'Coordnts" + inFile + " failed."},
      {"negative column", [&] { reader.readColumn("Coordnts", -1); },
       "Reading from the HDF5 dataset 'Coordnts" + inFile + " failed."},
      {"1-D table", [&] { reader.readIntTable("Line"); },
       "The dimension of the HDF5 dataset 'Line" + inFile + " is invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failureReport(c.read), prefix + c.message + "\n");
  }
}

// A table written with its checksum and digest, then changed as an HDF5 tool edits (its
// checksum computed anew, its digest left): every read of it is refused naming file and dataset,
// the column read too, while an unchanged twin reads. A mesh changed in a file whose datasets
// keep no digest (as earlier versions wrote) is refused by the digest of its run's mesh at the
// file's root; without that digest it passes.
TEST(ResultReaderDigests, ValuesChangedSinceTheyWereWrittenAreRefused) {
  const std::string name = h5io::test::freshPath("edited.h5");
  const std::int32_t topology[6] = {0, 1, 2, 2, 1, 3};
  const double coordinates[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const double state[6] = {1.0, 0.1, 0.0, 2.0, 0.2, 0.0};
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    h5io::write(file, "CellsAll/Topology", topology, {2, 3});
    h5io::write(file, "NodesAll/Coordnts", coordinates, {4, 3});
    // The digest is computed from the datasets as stored, so both must be in the file before this
    // call.
    h5io::writeTextAttribute(file, "/", "geometry_digest",
                             dataio::storedMeshDigest(file, {"CellsAll/Topology", "NodesAll/Coordnts"}));
    for (const char* path : {"Edited", "Kept"}) h5io::write(file, path, state, {2, 3}, h5io::Storage::Checksummed);
  }
  // Runs after the block above has ended, so the writing file object is gone before the edit. Only
  // column 0 changes: 1.0 to 6.0 and 2.0 to 7.0.
  h5io::testing::overwriteValues(name, "Edited", {6.0, 0.1, 0.0, 7.0, 0.2, 0.0});
  {
    const ResultReader reader(name);
    const std::string refusal = " -> Reading results from the file '" + name +
                                "' failed: The HDF5 dataset 'Edited' fails its checksum: the file is damaged.\n";
    EXPECT_EQ(failureReport([&] { reader.readDoubleTable("Edited"); }), refusal);
    // Column 1 still holds its 0.1 and 0.2; it is refused all the same, because the check covers
    // the dataset as a whole.
    EXPECT_EQ(failureReport([&] { reader.readColumn("Edited", 1); }), refusal);
    EXPECT_EQ(failureReport([&] { reader.checkContent("Edited"); }), refusal);
    EXPECT_EQ(reader.readColumn("Kept", 0), (std::vector<double>{1.0, 2.0}));
    reader.checkMesh({"CellsAll/Topology", "NodesAll/Coordnts"});
  }
  h5io::testing::overwriteValues(name, "NodesAll/Coordnts", {0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 1, 0});
  // Only the start of the message is compared, up to where the digest values follow. The edit
  // behind it is one number, the first of the second row, from 1 to 4.
  EXPECT_NE(failureReport([&] { ResultReader(name).checkMesh({"CellsAll/Topology", "NodesAll/Coordnts"}); })
                .find(" -> Reading results from the file '" + name +
                      "' failed: its mesh ('CellsAll/Topology', 'NodesAll/Coordnts') is not the mesh its run computed "
                      "on: its geometry digest is "),
            std::string::npos);
  {
    const h5io::File file = h5io::openFile(name, h5io::ReadWrite);
    ASSERT_GE(H5Adelete(file.id(), "geometry_digest"), 0);
  }
  // The edited coordinates are still in the file. Returning normally is the whole test, so no
  // expectation is written.
  ResultReader(name).checkMesh({"CellsAll/Topology", "NodesAll/Coordnts"});
}

TEST(ResultReaderOpen, MissingOrForeignFilesAreReported) {
  const std::string missing = h5io::test::freshPath("missing.h5");
  const std::string text = h5io::test::freshPath("text.h5");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // reader opens the file. The path in missing is never created.
  std::ofstream(text) << "plain text";
  for (const std::string& name : {missing, text}) {
    SCOPED_TRACE(name);
    // The braces matter: ResultReader(name); as a statement would declare a variable called name
    // instead of opening the file.
    EXPECT_EQ(failureReport([&] { ResultReader{name}; }),
              " -> Opening the results file failed: Opening the HDF5 file at '" + name +
                  "' failed.\n");
  }
}

}  // namespace
