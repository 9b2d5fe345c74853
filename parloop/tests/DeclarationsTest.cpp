/*
 * Checks how the runtime takes declarations of sets, maps, data arrays and constants: bad ones are
 * refused with a message that names them, and accepted ones refer to the caller's array rather
 * than a copy. failureReport turns a failure into text, so the tests compare messages instead of
 * catching exceptions. Declarations go through free functions into state shared by the whole
 * program, which is why the fixture calls exit after each test.
 */
#include "parloop/parloop.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace parloop {
namespace {

class DeclarationsTest : public ::testing::Test {
protected:
  void TearDown() override { parloop::exit(); }
};

TEST_F(DeclarationsTest, BadDeclarationsAreRefusedWithTheirName) {
  Set* nodes = declareSet(3, "Nodes");
  Set* cells = declareSet(2, "Cells");
  std::vector<int> outside{0, 1, 2, 3};  // 3 is not a node
  std::vector<double> values(6);
  // Plain function pointers: the lambdas capture nothing and get the sets and arrays as
  // parameters.
  struct Case { void (*declare)(Set*, Set*, int*, double*); const char* message; };
  const Case cases[] = {
      {[](Set* n, Set* c, int* t, double*) { declareMap(c, n, 2, t, "CellNode"); },
       "Map 'CellNode': entry 1 of element 1 is 3, outside the 3 elements of set 'Nodes'."},
      {[](Set* n, Set* c, int*, double*) { declareMap(c, n, 2, nullptr, "CellNode"); }, "Map 'CellNode' declared without a table."},
      {[](Set* n, Set* c, int* t, double*) { declareMap(c, n, 0, t, "CellNode"); }, "Map 'CellNode' declared with arity 0."},
      {[](Set*, Set* c, int*, double* v) { declareDat(c, 3, "double", 4, v, "Cells/Value"); },
       "Data 'Cells/Value' declared with type 'double' of 4 bytes; expected int (4), float (4) or double (8)."},
      {[](Set*, Set* c, int*, double* v) { declareDat(c, 3, "string", 8, v, "Cells/Name"); }, "Data 'Cells/Name' declared with type 'string'"},
      {[](Set*, Set* c, int*, double*) { declareDat(c, 3, "double", 8, nullptr, "Cells/Value"); }, "Data 'Cells/Value' declared without an array."},
      {[](Set*, Set* c, int*, double* v) { declareDat(c, 0, "double", 8, v, "Cells/Value"); }, "Data 'Cells/Value' declared with dimension 0."},
      {[](Set*, Set*, int*, double*) { declareSet(-1, "Broken"); }, "Set 'Broken' declared with negative size -1."},
  };
  // The message only has to occur in the report, so a case may give just its beginning, as the one
  // for type 'string' does.
  for (const Case& c : cases) {
    const std::string error = korv::testing::failureReport([&] { c.declare(nodes, cells, outside.data(), values.data()); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(DeclarationsTest, ArraysHandedOverAreReleasedAtExitAndTypedAccessIsChecked) {
  Set* cells = declareSet(2, "Cells");
  auto* owned = static_cast<double*>(std::calloc(4, sizeof(double)));
  Dat* dat = declareDat(cells, 2, "double", 8, owned, "Cells/Value");
  // From here on the runtime owns the array, so the test must not free it.
  dat->setUserManaged(false);  // released by exit; the sanitizer builds would report a leak
  EXPECT_EQ(dat->hostAs<double>(), owned);
  EXPECT_NE(korv::testing::failureReport([&] { dat->hostAs<int>(); }).find("Data 'Cells/Value' holds double values, not int."), std::string::npos);
}

TEST_F(DeclarationsTest, DiagnosticTablesAppearAboveLevelOne) {
  Set* cells = declareSet(2, "Cells");
  Set* nodes = declareSet(3, "Nodes");
  std::vector<int> table{0, 1, 1, 2};
  declareMap(cells, nodes, 2, table.data(), "CellNode");
  std::vector<int> flags(2);
  declareDat(cells, 1, "int", 4, flags.data(), "Cells/Flag");
  // The second init follows without an exit between, so the declarations made above must survive
  // it.
  for (const int level : {1, 2}) {
    ::testing::internal::CaptureStdout();
    init(level);
    ::testing::internal::GetCapturedStdout();
    std::ostringstream out;
    diagnosticOutput(out);
    EXPECT_EQ(out.str().find("CellNode") != std::string::npos, level == 2);
    EXPECT_EQ(out.str().find("Cells/Flag") != std::string::npos, level == 2);
  }
}

TEST_F(DeclarationsTest, ConstantsAreKeptForADeviceBackend) {
  int table[3] = {1, 2, 3};
  declareConst(3, "int", 4, table, "G_INT");
  const Constant* found = findConst("G_INT");
  ASSERT_NE(found, nullptr);
  // Compares addresses: the constant points at the caller's table, which must therefore live as
  // long as the constant is used.
  EXPECT_EQ(found->data, table);
  EXPECT_EQ(found->count, 3);
  // An unknown name gives null, not a failure.
  EXPECT_EQ(findConst("G_REAL"), nullptr);
}

}  // namespace
}  // namespace parloop
