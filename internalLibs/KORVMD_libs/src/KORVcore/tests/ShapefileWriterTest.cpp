// A shapefile set replaces the earlier one whole: a writer's files take their names only at
// close, a writer gone without close leaves the earlier set; a table grows by columns that go to
// its journal and that it takes whole, one the disk cannot take (a file-size limit) leaving it as
// it was, and a table killed with its journal is made whole; no temporary is left either way. While a run sets up, the set and its columns wait for its start;
// names that are links stay links.
#include "KORVcore/ShapefileWriter.h"
#include "KORVcore/OutputsOnHold.h"

#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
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

// A table's columns go to its journal and the table takes them when it is written anew: when
// fields go, once the journal's columns hold three times the table, and at close, the journal
// then removed. A column the disk cannot take (a file-size limit), in the journal or in the table,
// leaves both as they were.
TEST(ShapefileWriter, AColumnGoesToTheJournalAndTheTableTakesItWhole) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes", table = stem + ".dbf", journal = table + ".journal";
  {
    ShapefileWriter writer(stem, ShapefileWriter::Shape::pointZ);
    writePoints(writer, 3);
    ASSERT_TRUE(writer.close());
  }
  const std::string start = korv::testing::readTextFile(table);
  ShapefileTable columns(stem, 1);
  ASSERT_TRUE(columns.addColumn(1, "0", 16, 8, {0.5, 1.5, 2.5}));
  ASSERT_TRUE(columns.addColumn(2, "60", 16, 8, {3.5, 4.5, 5.5}));
  EXPECT_TRUE(korv::testing::readTextFile(table) == start) << "the columns in the journal";
  ASSERT_TRUE(fs::exists(journal));
  // Kept: the first two fields; the column of 60 s goes for the one of 30 s.
  ASSERT_TRUE(columns.addColumn(2, "30", 16, 8, {6.5, 7.5, 8.5}));
  std::optional<ShapefileWriter::Table> now = ShapefileWriter::readTable(stem);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->fields, (std::vector<std::string>{"ext_id", "0", "30"}));
  EXPECT_EQ(now->firstField, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(now->shapes, 3);
  EXPECT_FALSE(fs::exists(journal));

  const std::string before = korv::testing::readTextFile(table);
  {
    const korv::testing::FileSizeLimit limit(64);
    errno = 0;
    EXPECT_FALSE(columns.addColumn(3, "90", 16, 8, {9.5, 10.5, 11.5})) << "into the journal";
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_FALSE(fs::exists(journal));
  ASSERT_TRUE(columns.addColumn(3, "90", 16, 8, {9.5, 10.5, 11.5}));
  const std::string journalBefore = korv::testing::readTextFile(journal);
  {
    const korv::testing::FileSizeLimit limit(before.size());
    errno = 0;
    EXPECT_FALSE(columns.addColumn(3, "120", 16, 8, {9.5, 10.5, 11.5})) << "in place of 90 s: into the table";
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_TRUE(korv::testing::readTextFile(table) == before) << "the table before stays";
  EXPECT_TRUE(korv::testing::readTextFile(journal) == journalBefore) << "with its journal";
  // Once the journal's columns (48 bytes of values each in the table) would hold three times the
  // table, the table takes them.
  const std::uintmax_t size = fs::file_size(table);
  for (std::uintmax_t c = 4; fs::exists(journal); ++c) {
    ASSERT_LT(c, 40u);
    ASSERT_TRUE(columns.addColumn(static_cast<int>(c), std::to_string(30 * c), 16, 8, {1.0 * c, 2.0, 3.0}));
    EXPECT_EQ(fs::exists(journal), (c - 2) * 48 < 3 * size) << c;
  }
  ASSERT_TRUE(columns.addColumn(static_cast<int>(ShapefileWriter::readTable(stem)->fields.size()), "9999", 16, 8,
                                {1.0, 2.0, 3.0}));
  ASSERT_TRUE(fs::exists(journal));
  ASSERT_TRUE(columns.close());
  EXPECT_FALSE(fs::exists(journal));
  now = ShapefileWriter::readTable(stem);
  EXPECT_EQ(now->fields.back(), "9999");
  EXPECT_FALSE(ShapefileTable(folder + "/missing", 1).addColumn(1, "0", 16, 8, {1.0}));
  const int fields = static_cast<int>(now->fields.size());
  EXPECT_FALSE(columns.addColumn(fields, "10000", 16, 8, {1.0})) << "a value short";
  EXPECT_FALSE(columns.addColumn(fields, "10000", 16, 8, {1e9, 1.0, 1.0})) << "a value its field cannot hold";
  expectNoTemporary(folder);
}

// A table a run killed while it wrote left with its journal is made whole (completeTable): killed
// while a column went into the journal (the column cut short is not taken), after the table took
// the journal's columns but before the journal went, or with a journal that is not the table's
// (refused, the table as it was).
TEST(ShapefileWriter, ATableKilledWithItsJournalIsMadeWhole) {
  const std::string folder = korv::testing::testFolder();
  const std::string stem = folder + "/nodes", table = stem + ".dbf", journal = table + ".journal";
  const auto withColumns = [&](int count) {
    fs::remove(journal);
    ShapefileWriter writer(stem, ShapefileWriter::Shape::pointZ);
    writePoints(writer, 3);
    EXPECT_TRUE(writer.close());
    auto columns = std::make_unique<ShapefileTable>(stem, 1);
    for (int c = 0; c < count; ++c) EXPECT_TRUE(columns->addColumn(1 + c, std::to_string(60 * c), 16, 8, {1.0 * c, 2.0, 3.0}));
    return columns;
  };
  // The table with the columns of 0, 60 and 120 s.
  std::unique_ptr<ShapefileTable> uninterrupted = withColumns(3);
  const std::string journalOfThree = korv::testing::readTextFile(journal);
  ASSERT_TRUE(uninterrupted->close());
  const std::string three = korv::testing::readTextFile(table);
  // The same with a fourth column, as the one that has the table written anew with the journal's
  // three leaves it.
  {
    ShapefileTable more(stem, 4);
    ASSERT_TRUE(more.addColumn(4, "180", 16, 8, {3.0, 2.0, 3.0}) && more.close());
  }
  const std::string four = korv::testing::readTextFile(table);
  withColumns(2);
  const std::string two = korv::testing::readTextFile(table);
  // The journal of a table of four points.
  {
    ShapefileWriter others(folder + "/others", ShapefileWriter::Shape::pointZ);
    writePoints(others, 4);
    ASSERT_TRUE(others.close());
    ASSERT_TRUE(ShapefileTable(folder + "/others", 1).addColumn(1, "0", 16, 8, {1.0, 2.0, 3.0, 4.0}));
  }
  const std::string foreign = korv::testing::readTextFile(folder + "/others.dbf.journal");

  const struct {
    const char* what;
    std::string table, journal;
    bool completes;
    const std::string* whole;
  } cases[] = {{"killed while the third column went in", two, journalOfThree.substr(0, journalOfThree.size() - 5), true,
                nullptr},
               {"killed before the journal went", three, journalOfThree, true, &three},
               {"killed before the journal went, the table with a column more", four, journalOfThree, true, &four},
               {"a journal of another table", three, foreign, false, &three},
               {"the journal of three columns", two, journalOfThree, true, &three}};
  for (const auto& c : cases) {
    std::ofstream(table, std::ios::binary | std::ios::trunc) << c.table;
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << c.journal;
    errno = 0;
    EXPECT_EQ(tables::completeTable(table), c.completes) << c.what;
    if (c.whole != nullptr) {
      EXPECT_TRUE(korv::testing::readTextFile(table) == *c.whole) << c.what;
    }
    EXPECT_EQ(fs::exists(journal), !c.completes) << c.what;
    if (!c.completes) {
      EXPECT_EQ(errno, EINVAL) << c.what;
    }
  }
  const std::optional<ShapefileWriter::Table> killed = [&] {
    std::ofstream(table, std::ios::binary | std::ios::trunc) << two;
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << journalOfThree.substr(0, journalOfThree.size() - 5);
    tables::completeTable(table);
    return ShapefileWriter::readTable(stem);
  }();
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->fields, (std::vector<std::string>{"ext_id", "0", "60"})) << "the whole columns of the journal";
  fs::remove(journal);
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
        ShapefileTable columns(stem, 1);
        ASSERT_TRUE(columns.addColumn(1, "0", 16, 8, std::vector<double>(newSet ? 4 : 3, 0.5))) << what;
        ASSERT_TRUE(columns.addColumn(2, "60", 16, 8, std::vector<double>(newSet ? 4 : 3, 1.5))) << what;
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
  ShapefileTable columns(stem, 1);
  ASSERT_TRUE(columns.addColumn(1, "0", 16, 8, {0.5, 1.5, 2.5}));
  ASSERT_TRUE(columns.close());
  for (const char* extension : {".shp", ".shx", ".dbf"}) EXPECT_TRUE(fs::is_symlink(stem + extension)) << extension;
  const std::optional<ShapefileWriter::Table> table = ShapefileWriter::readTable(disk + "/nodes");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->shapes, 3);
  EXPECT_EQ(table->fields, (std::vector<std::string>{"ext_id", "0"}));
  expectNoTemporary(folder);
}

}  // namespace
}  // namespace Korvella
