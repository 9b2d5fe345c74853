// A shapefile set replaces the earlier one whole: a writer's files take their names only at
// close, a writer gone without close leaves the earlier set; a table grows by one column that
// replaces it whole, and one the disk cannot take (a file-size limit) leaves it as it was; no
// temporary is left either way. While a run sets up, the set and its columns wait for its start;
// names that are links stay links.
#include "KORVcore/ShapefileWriter.h"
#include "KORVcore/OutputsOnHold.h"

#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
namespace {

namespace fs = std::filesystem;

// A set of `points` points with the integer column "ext_id" (10, 20, ...).
void writePoints(ShapefileWriter& writer, int points) {
  ASSERT_TRUE(writer.hasShapes() && writer.hasTable());
  ASSERT_TRUE(writer.addField("ext_id", ShapefileWriter::Field::integer, 8, 0));
  for (int p = 0; p < points; ++p) {
    ASSERT_TRUE(writer.appendShape({1.0 * p}, {2.0}, {3.0}));
    ASSERT_TRUE(writer.writeInteger(p, 0, 10 * (p + 1)));
  }
}

void expectNoTemporary(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(ShapefileWriter, ASetTakesItsNamesWholeAtCloseAndOnlyThen) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes";
  {
    ShapefileWriter first(stem, ShapefileWriter::Shape::pointZ);
    writePoints(first, 3);
    EXPECT_FALSE(ShapefileWriter::readTable(stem)) << "nothing under the names before close";
    ASSERT_TRUE(first.close());
  }
  const std::optional<ShapefileWriter::Table> three = ShapefileWriter::readTable(stem);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->shapes, 3);
  EXPECT_EQ(three->records, 3);
  EXPECT_EQ(three->fields, (std::vector<std::string>{"ext_id"}));
  EXPECT_EQ(three->firstField, (std::vector<int>{10, 20, 30}));
  {
    // Given up on its way (a failure before close): the set of three stays.
    ShapefileWriter abandoned(stem, ShapefileWriter::Shape::pointZ);
    writePoints(abandoned, 5);
  }
  EXPECT_EQ(ShapefileWriter::readTable(stem)->shapes, 3);
  expectNoTemporary(folder);
  ShapefileWriter second(stem, ShapefileWriter::Shape::pointZ);
  writePoints(second, 5);
  ASSERT_TRUE(second.close());
  EXPECT_EQ(ShapefileWriter::readTable(stem)->records, 5);
  expectNoTemporary(folder);
}

TEST(ShapefileWriter, AColumnReplacesTheTableWholeOrNotAtAll) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes";
  ShapefileWriter writer(stem, ShapefileWriter::Shape::pointZ);
  writePoints(writer, 3);
  ASSERT_TRUE(writer.close());
  ASSERT_TRUE(ShapefileWriter::extendTable(stem, 1, "0", 16, 8, {0.5, 1.5, 2.5}));
  ASSERT_TRUE(ShapefileWriter::extendTable(stem, 2, "60", 16, 8, {3.5, 4.5, 5.5}));
  // Kept: the first two fields; the column of 60 s goes for the one of 30 s.
  ASSERT_TRUE(ShapefileWriter::extendTable(stem, 2, "30", 16, 8, {6.5, 7.5, 8.5}));
  const std::optional<ShapefileWriter::Table> table = ShapefileWriter::readTable(stem);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields, (std::vector<std::string>{"ext_id", "0", "30"}));
  EXPECT_EQ(table->firstField, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(table->shapes, 3);

  const std::string before = korv::testing::readTextFile(stem + ".dbf");
  {
    const korv::testing::FileSizeLimit limit(before.size());
    errno = 0;
    EXPECT_FALSE(ShapefileWriter::extendTable(stem, 3, "90", 16, 8, {9.5, 10.5, 11.5}));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_TRUE(korv::testing::readTextFile(stem + ".dbf") == before) << "the table before stays";
  EXPECT_FALSE(ShapefileWriter::extendTable(folder + "/missing", 1, "0", 16, 8, {1.0}));
  EXPECT_FALSE(ShapefileWriter::extendTable(stem, 3, "90", 16, 8, {1.0})) << "a value short";
  expectNoTemporary(folder);
}

// While a run holds its outputs (it sets up), a new set and the columns added to it, or to an
// earlier table, wait beside the names: released (the run begins) they take them, dropped (it
// does not) the earlier set stays as it was; no temporary is left either way.
TEST(ShapefileWriter, WhileTheOutputsAreHeldASetAndItsColumnsWaitForTheRunsStart) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes";
  for (const bool released : {true, false})
    for (const bool newSet : {true, false}) {
      const std::string what = std::string(newSet ? "a new set" : "a column of the earlier table") +
                               (released ? ", released" : ", dropped");
      {
        ShapefileWriter earlier(stem, ShapefileWriter::Shape::pointZ);
        writePoints(earlier, 3);
        ASSERT_TRUE(earlier.close());
      }
      const std::string table = korv::testing::readTextFile(stem + ".dbf");
      const std::string shapes = korv::testing::readTextFile(stem + ".shp");
      {
        OutputsOnHold hold;
        if (newSet) {
          ShapefileWriter writer(stem, ShapefileWriter::Shape::pointZ);
          writePoints(writer, 3);
          ASSERT_TRUE(writer.appendShape({9.0}, {2.0}, {3.0}) && writer.writeInteger(3, 0, 40)) << what;
          ASSERT_TRUE(writer.close()) << what;
        }
        ASSERT_TRUE(ShapefileWriter::extendTable(stem, 1, "0", 16, 8, std::vector<double>(newSet ? 4 : 3, 0.5))) << what;
        ASSERT_TRUE(ShapefileWriter::extendTable(stem, 2, "60", 16, 8, std::vector<double>(newSet ? 4 : 3, 1.5))) << what;
        EXPECT_TRUE(korv::testing::readTextFile(stem + ".dbf") == table) << what << ": held";
        EXPECT_TRUE(korv::testing::readTextFile(stem + ".shp") == shapes) << what << ": held";
        if (released) hold.release();
      }
      const std::optional<ShapefileWriter::Table> now = ShapefileWriter::readTable(stem);
      ASSERT_TRUE(now) << what;
      if (released) {
        EXPECT_EQ(now->shapes, newSet ? 4 : 3) << what;
        EXPECT_EQ(now->fields, (std::vector<std::string>{"ext_id", "0", "60"})) << what;
      } else {
        EXPECT_TRUE(korv::testing::readTextFile(stem + ".dbf") == table) << what;
        EXPECT_TRUE(korv::testing::readTextFile(stem + ".shp") == shapes) << what;
      }
      expectNoTemporary(folder);
    }
}

// A set whose names are symbolic links to files on another disk (a folder here) keeps them: the
// new set, and a column, are written through the links.
TEST(ShapefileWriter, NamesThatAreLinksStayLinks) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes", disk = folder + "/disk";
  fs::create_directories(disk);
  for (const char* extension : {".shp", ".shx", ".dbf"}) fs::create_symlink(disk + "/nodes" + extension, stem + extension);
  ShapefileWriter writer(stem, ShapefileWriter::Shape::pointZ);
  writePoints(writer, 3);
  ASSERT_TRUE(writer.close());
  ASSERT_TRUE(ShapefileWriter::extendTable(stem, 1, "0", 16, 8, {0.5, 1.5, 2.5}));
  for (const char* extension : {".shp", ".shx", ".dbf"}) EXPECT_TRUE(fs::is_symlink(stem + extension)) << extension;
  const std::optional<ShapefileWriter::Table> table = ShapefileWriter::readTable(disk + "/nodes");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->shapes, 3);
  EXPECT_EQ(table->fields, (std::vector<std::string>{"ext_id", "0"}));
  expectNoTemporary(folder);
}

}  // namespace
}  // namespace Korvella
