// Typed content data: type, lock and index checks in their order, zeroed allocation, and the
// datasets a content writes.
#include "TestSupport.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "Substance.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using setup::Substance;

// The report of the action; fails the test when the action does not throw.
std::string refusal(const std::function<void()>& action) { return korv::testing::failureReport(action); }

// Every row makes one refused call and looks for the text of the check that must answer first. The
// table reals holds doubles and is locked, so setInteger on it breaks two rules and must name the
// type, while setReal, whose type fits, reaches the lock.
TEST(Substance, RefusalsComeInTheOrderTypeLockIndex) {
  Substance table(KR_INTEGER, 3);
  table.allocate(2);
  Substance reals(KR_DOUBLE, 2);
  reals.allocate(1);
  // Locked only after allocate, so index 0 is in range for the rows that use this table and the
  // refusal can come only from the type or the lock.
  reals.lock();
  Substance empty(KR_INTEGER, 3);
  Substance sizeless(KR_INTEGER, 0);
  Substance none;

  struct Case {
    const char* what;
    std::function<void()> action;
    const char* message;
  };
  const Case cases[] = {
      {"item index before component", [&] { table.setInteger(2, 1, 7); }, "out of range (2>=2)"},
      {"component index", [&] { table.getInteger(0, 3); }, "out of range (3>=3)"},
      {"component of an empty table", [&] { empty.getIntegerComponent(0); }, "out of range (0>=0)"},
      {"locked set", [&] { reals.setReal(0, 1.0); }, "no writing access!"},
      {"locked edit", [&] { reals.editRealItem(0); }, "no writing access!"},
      {"type before lock", [&] { reals.setInteger(0, 1); }, "data type is not <KR_INTEGER>"},
      {"reals on integers", [&] { table.setReal(0, 1.0); }, "data type is not <KR_DOUBLE>"},
      {"strings on integers", [&] { table.getString(0); }, "data type is not <KR_STRING>"},
      {"mesh on integers", [&] { table.getMesh(); }, "data type is not <KR_MESH>"},
      {"allocate size 0", [&] { sizeless.allocate(4); }, "nothing to allocate ..."},
      {"string of size 2", [] { Substance(KR_STRING, 2); }, "string data: only size=1 allowed"},
      {"mesh of size 1", [] { Substance(KR_MESH, 1); }, "mesh data: only size=0 allowed"},
      {"no data type", [&] { none.setType(KR_NODATA, 0); }, "unknown data type"},
  };
  for (const auto& c : cases) {
    const std::string error = refusal(c.action);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // Reading and reallocating stay possible after the lock.
  EXPECT_EQ(reals.getReal(0), 0.0);
  EXPECT_EQ(reals.getRealItem(0)[1], 0.0);
  EXPECT_NO_THROW(reals.allocate(3));
}

// With two items of three components the item index comes first: setReal(1, 2) reaches the last
// component of the second item, and an item pointer steps through the components of one item.
TEST(Substance, TablesAreZeroedItemMajorBlocks) {
  Substance table(KR_DOUBLE, 3);
  table.allocate(2);
  for (std::uint32_t i = 0; i < 2; ++i)
    for (std::uint32_t j = 0; j < 3; ++j) EXPECT_EQ(table.getReal(i, j), 0.0);
  table.setReal(1, 2, 5.0);
  table.editRealItem(0)[1] = 3.0;
  EXPECT_EQ(table.getRealItem(1)[2], 5.0);
  // Component 1 gathered over both items: item 0 has the 3.0 written through the edit pointer,
  // item 1 still its initial 0.0.
  EXPECT_EQ(table.getRealComponent(1), (std::vector<double>{3.0, 0.0}));
  EXPECT_EQ(table.getTypeName(), "double");
  EXPECT_EQ(Substance(KR_MESH, 0).getTypeName(), "");
}

// Writes four contents: an integer table, strings, a table without items and a mesh. The first two
// must be readable from the file afterwards, the other two must leave no dataset.
TEST(Substance, WritesOneDatasetPerContent) {
  const auto dir = setuptest::tmpDir("substance");
  const h5io::File file = h5io::openFile((dir / "contents.h5").string(), h5io::Truncate);

  Substance cells(KR_INTEGER, 3);
  cells.allocate(2);
  cells.setInteger(1, 2, 7);
  Substance names(KR_STRING, 1);
  names.allocate(3);
  // Item 1 is never set and must come back as an empty string, which keeps "out" at index 2.
  names.setString(0, "in");
  names.setString(2, "out");
  Substance nothing(KR_INTEGER, 3);
  // Zero items are accepted, unlike a size of 0 in an integer table, and lead to the warning at
  // writing.
  nothing.allocate(0);
  Substance mesh(KR_MESH, 0);
  mesh.allocate(1);

  testing::internal::CaptureStdout();
  cells.write(file, "CellsAll/Topology");
  names.write(file, "Strings/names");
  nothing.write(file, "Empty/data");
  mesh.write(file, "mesh");
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_NE(out.find(" -> writing (2/3) data of type '1' to CellsAll/Topology"), std::string::npos) << out;
  EXPECT_NE(out.find(" -> WARNING: <Empty/data> has no contents, nothing is written in the runfile (.h5)"),
            std::string::npos);
  // The mesh is announced as (1/0), one item of size 0, although no dataset appears for it.
  EXPECT_NE(out.find(" -> writing (1/0) data of type '5' to mesh"), std::string::npos);
  h5io::Dataset topology = h5io::openDataset(file, "CellsAll/Topology");
  EXPECT_EQ(topology.readDimensions(), (h5io::Dimensions{2, 3}));
  std::vector<std::vector<std::int32_t>> rows;
  topology.readInto(rows);
  EXPECT_EQ(rows[1][2], 7);
  EXPECT_EQ(h5io::readStrings(file, "Strings/names"), (std::vector<std::string>{"in", "", "out"}));
  EXPECT_FALSE(h5io::exists(file, "Empty/data"));
  EXPECT_FALSE(h5io::exists(file, "mesh"));
}

}  // namespace
