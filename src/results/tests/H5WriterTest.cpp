// The auxiliary HDF5 writer: tables of doubles written, overwritten and rejected.
#include "H5Writer.h"
#include "FailureReport.h"
#include "KorvException.h"
#include "TestFolder.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Rows = std::vector<std::vector<double>>;

std::string freshPath(const std::string& name) { return korv::testing::testFolder() + "/" + name; }

// Reads through a separate read-only handle, so the comparison is with what is in the file and not
// with anything the writer holds in memory.
Rows readBack(const std::string& fileName, const std::string& path) {
  Rows rows;
  h5io::openDataset(h5io::openFile(fileName, h5io::ReadOnly), path).readInto(rows);
  return rows;
}

using korv::testing::failureReport;

TEST(H5Writer, WritesOverwritesAndCreatesGroups) {
  const std::string name = freshPath("aux.h5");
  {
    dataio::H5Writer writer(name);
    EXPECT_EQ(writer.getFileName(), name);
    writer.write("flow_velocity/3", {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}});
    writer.write("a/b/c", {{0.25}});
    // Same path and same 3 by 2 shape as the first write, with new values: this is the overwrite
    // that is accepted. A different shape is rejected, as the failure test shows.
    writer.write("flow_velocity/3", {{-1.0, -2.0}, {-3.0, -4.0}, {-5.0, -6.0}});
  }
  EXPECT_EQ(readBack(name, "flow_velocity/3"), (Rows{{-1.0, -2.0}, {-3.0, -4.0}, {-5.0, -6.0}}));
  EXPECT_EQ(readBack(name, "a/b/c"), (Rows{{0.25}}));
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  // A single entry shows that the overwrite replaced the values in place and left no second
  // dataset in the group.
  EXPECT_EQ(h5io::listDatasets(file, "flow_velocity"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(h5io::openDataset(file, "a/b/c").readDataType(), h5io::DataType::Float64);
}

TEST(H5Writer, ANewWriterEmptiesAnExistingFile) {
  const std::string name = freshPath("aux.h5");
  // The temporary writer is destroyed at the end of this statement, before the next writer opens
  // the same file.
  dataio::H5Writer(name).write("old", {{1.0}});
  dataio::H5Writer fresh(name);
  fresh.write("new", {{2.0}});
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  EXPECT_FALSE(h5io::exists(file, "old"));
  EXPECT_TRUE(h5io::exists(file, "new"));
}

TEST(H5Writer, FailuresAreReportedWithTheirCause) {
  const std::string name = freshPath("aux.h5");
  dataio::H5Writer writer(name);
  writer.write("table", {{1.0, 2.0}});

  struct Case {
    const char* path;
    Rows rows;
    std::string message;
  };
  const std::string inFile = "' of the file '" + name + "'";
  // The first case offers two rows where `table` was stored with one. The second has rows of two
  // and one values. The third needs a group at `table`, where a dataset already stands.
  const Case cases[] = {
      {"table", {{1.0, 2.0}, {3.0, 4.0}},
       " -> Writing data to file failed: The size of the HDF5 dataset 'table" + inFile + " is invalid.\n"},
      {"ragged", {{1.0, 2.0}, {3.0}},
       " -> Writing data to file failed: the rows for the HDF5 dataset 'ragged' differ in "
       "length.\n"},
      {"table/below", {{1.0}},
       " -> Writing data to file failed: Creating the HDF5 dataset 'table/below" + inFile + " failed.\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failureReport([&] { writer.write(c.path, c.rows); }), c.message) << c.path;
  // What was written before stays.
  EXPECT_EQ(readBack(name, "table"), (Rows{{1.0, 2.0}}));

  const std::string missing = freshPath("no/such/folder/aux.h5");
  // The braces matter: with parentheses the statement would declare a variable called `missing`
  // instead of passing the path to the constructor.
  EXPECT_EQ(failureReport([&] { dataio::H5Writer{missing}; }),
            " -> Opening the file for writing failed: Opening the HDF5 file at '" + missing +
                "' failed.\n");
}

}  // namespace
