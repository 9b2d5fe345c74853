// The particle rows: injection at inflow edges (count, first fresh rows, placement), the sort and
// the shift, as tables of cases.
#include "KernelTestSupport.h"

#include "kernels/particles/Injection.h"
#include "kernels/particles/PolygonContainsPoint.h"
#include "kernels/particles/RowOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace kernels;
using model::ParameterID;
namespace particle = model::particles;
namespace entry = particle::boundaryTypeEntry;

// ---- injection -------------------------------------------------------------------------------

// One inflow edge of a node string of `edges` edges, its boundary record, its inner cell (a
// triangle) and the particle arrays of `rows` rows.
struct Inflow {
  test::HydraulicParameters<double> parameters;
  // Every slot starts at 0; the constructor sets just the rate and the edge count.
  std::vector<double> record = std::vector<double>(17, 0.0);
  int wet = 1;
  std::array<double, 6> cell = {10, 0, 12, 0, 10, 3};
  // The middle slot carries two things in turn: count() reads the edge's particle count from it,
  // then inject() overwrites it with the first row to fill. The last slot is the random state,
  // which the tests compare with 4242 to see whether the stream moved.
  std::array<int, 3> type = {particle::ParticleIn, 0, 4242};
  int rows;
  std::vector<double> age, position;
  std::vector<int> ids;

  // The fill values mark untouched rows. No fresh particle has age -1.0 and no expected id column
  // holds -7, so whatever the injection writes stands out.
  Inflow(double rate, int edges, int interval = 1, int rowCount = 20)
      : rows(rowCount), age(rowCount, -1.0), position(3 * rowCount, -1.0), ids(3 * rowCount, -7) {
    record[particle::particleIn::rate] = rate;
    // The count is stored as a double with a tenth on top, and that tenth must not enter the
    // division: rate 6.0 over four edges for two seconds has to give 12 / 4 = 3 to 1e-12, where 12
    // / 4.1 would give 2.93.
    record[particle::particleIn::edgeCount] = edges + 0.1;
    G_INT[static_cast<int>(ParameterID::LagParameters) + particle::lagParameters::injectionInterval] = interval;
  }
  // The count loop: this edge's particles.
  int count(double remainder = 0.0) {
    // The remainder is a by-value parameter, so the kernel gets the address of a local copy and
    // the caller's number stays as it was.
    kernel_LAGRANGIAN_InjectionCount(&remainder, record.data(), &wet, type.data());
    return type[entry::firstSlot];
  }
  // The injection into fresh rows from `first` on; returns the uninjected fraction.
  double inject(int first, int fresh, double remainder = 0.0, int idOffset = 100) {
    // This replaces the result of count(), so a test that needs the count must save it first.
    // `fresh` is the end of the fresh rows counted from row 0, not a number of rows from `first`
    // on.
    type[entry::firstSlot] = first;
    // Starting at 0.0 gives a defined result even where the kernel has nothing to inject, as for
    // dry cells.
    double uninjected = 0.0;
    kernel_LAGRANGIAN_Boundary(&idOffset, &remainder, &fresh, record.data(), &wet, cell.data(), type.data(),
                               age.data(), ids.data(), position.data(), &uninjected);
    return uninjected;
  }
  // Finds the injected rows by their age of exactly 0.0; rows not written still hold -1.0. Ages
  // persist between calls, so a second injection into the same object would report both sets.
  std::vector<int> placedRows() const {
    std::vector<int> placed;
    for (int row = 0; row < rows; ++row)
      if (age[row] == 0.0) placed.push_back(row);
    return placed;
  }
};

TEST(ParticleInjection, WholeParticlesFractionsAndTheirRows) {
  struct Case {
    const char* what;
    double rate;
    int edges, interval;
    double remainder;
    int first, fresh;
    std::vector<int> rows;  // placed
    // Expected number minus the particles placed. It turns negative when rounding up places more
    // than was due: 2.995 - 3 = -0.005.
    double uninjected;
  };
  // Each case comes to three counted particles by another route. The remainder is added before the
  // division by the edges: (5.0 + 1.0) / 2 = 3, whereas 5.0 / 2 + 1.0 would be 3.5. With first = 8
  // and fresh = 9 the particles want rows 8, 9 and 10, but only row 8 lies below 9, so 2.0 stay
  // uninjected.
  const Case cases[] = {
      {"three whole particles", 3.0, 1, 1, 0.0, 4, 10, {4, 5, 6}, 0.0},
      {"N = 2.995 counts as three", 2.995, 1, 1, 0.0, 0, 10, {0, 1, 2}, -0.005},
      {"the rate spread over four edges, for two seconds", 6.0, 4, 2, 0.0, 0, 10, {0, 1, 2}, 0.0},
      {"a carried remainder joins the rate", 5.0, 2, 1, 1.0, 2, 10, {2, 3, 4}, 0.0},
      {"rows beyond the fresh ones are not written", 3.0, 1, 1, 0.0, 8, 9, {8}, 2.0},
      {"no fresh row at all", 3.0, 1, 1, 0.0, 5, 0, {}, 3.0},
  };
  for (const Case& c : cases) {
    Inflow inflow(c.rate, c.edges, c.interval);
    const int counted = inflow.count(c.remainder);
    EXPECT_EQ(counted, 3) << c.what;
    inflow.type[entry::randomState] = 4242;
    EXPECT_NEAR(inflow.inject(c.first, c.fresh, c.remainder), c.uninjected, 1e-12) << c.what;
    EXPECT_EQ(inflow.placedRows(), c.rows) << c.what;
    // The id is the row plus the offset of 100 that inject() passes by default, so row 4 gets 104.
    // The third column must have been written as -1, since the fill value was -7.
    for (int row : c.rows) {
      EXPECT_EQ(inflow.ids[3 * row], row + 100) << c.what;
      EXPECT_EQ(inflow.ids[3 * row + 1], particle::Active) << c.what;
      EXPECT_EQ(inflow.ids[3 * row + 2], -1) << c.what;
    }
  }
}

// The count loop decides the extra particle on a copy of the edge's stream, advanced as the
// injection advances the stream itself: both take the same decision for every state, and the
// extra particle comes with the probability of the fraction.
TEST(ParticleInjection, CountAndInjectionDecideTheFractionAlike) {
  for (const double number : {0.4, 1.5, 2.5}) {
    int extra = 0;
    for (int state = 0; state < 2000; ++state) {
      Inflow inflow(number, 1);
      // The multiplier spreads the 2000 start states; the largest, 1999 * 7919 = 15830081, still
      // fits an int. State 0 is among them and must advance too.
      inflow.type[entry::randomState] = state * 7919;
      const int counted = inflow.count();
      EXPECT_EQ(inflow.type[entry::randomState], state * 7919) << "the count loop keeps the stream";
      // All 20 rows are fresh, so no particle is cut off and the placed rows can be compared
      // directly with the count.
      inflow.inject(0, 20);
      ASSERT_EQ(static_cast<int>(inflow.placedRows().size()), counted) << number << ", state " << state;
      EXPECT_NE(inflow.type[entry::randomState], state * 7919) << "the injection advances it";
      extra += counted - static_cast<int>(number);
    }
    // For a fraction of 0.5 the standard error over 2000 draws is about 0.011, so 0.05 leaves more
    // than four of them. The states are fixed, so the outcome is the same on each run.
    EXPECT_NEAR(extra / 2000.0, number - static_cast<int>(number), 0.05) << number;
  }
}

TEST(ParticleInjection, DryCellsAndOtherCodesBringNothing) {
  Inflow dry(3.0, 1);
  dry.wet = 0;
  EXPECT_EQ(dry.count(), 0);
  EXPECT_EQ(dry.inject(0, 10), 0.0);
  EXPECT_TRUE(dry.placedRows().empty());

  Inflow outflow(3.0, 1);
  outflow.type[entry::type] = particle::ParticleOut;
  EXPECT_EQ(outflow.count(), 0);
  EXPECT_EQ(outflow.inject(0, 10), 0.0);
  // An edge that is not an inflow must not use up random numbers either.
  EXPECT_EQ(outflow.type[entry::randomState], 4242);
}

TEST(ParticleInjection, ParticlesLieInsideTheInnerCell) {
  Inflow inflow(20.0, 1, 1, 40);
  EXPECT_EQ(inflow.count(), 20);
  inflow.inject(0, 40);
  double meanX = 0.0, meanY = 0.0;
  for (int row = 0; row < 20; ++row) {
    const double x = inflow.position[3 * row], y = inflow.position[3 * row + 1];
    EXPECT_TRUE(polygonContainsPoint(inflow.cell.data(), 3, x, y)) << x << ", " << y;
    EXPECT_EQ(inflow.position[3 * row + 2], -1.0) << "z is left to the transport";
    meanX += x / 20, meanY += y / 20;
  }
  // Uniform in the triangle: the mean near its centroid (10.67, 1), on both sides of it.
  EXPECT_NEAR(meanX, 32.0 / 3.0, 0.35);
  // For 20 uniform points the standard error is about 0.11 in x and 0.16 in y, so both tolerances
  // are a little over three of them.
  EXPECT_NEAR(meanY, 1.0, 0.5);
}

TEST(ParticleInjection, EdgesTakeConsecutiveRowsAfterTheCountsBeforeThem) {
  // Counts in LagBType [1] of four edges; the type and stream columns are left alone.
  std::vector<int> types = {1900, 3, 11, 1901, 0, 12, 1900, 2, 13, 1900, 4, 14};
  // A running sum that leaves out the edge itself: counts 3, 0, 2, 4 become first rows 0, 3, 3, 5,
  // and the total 9 is returned. The edge with no particles shares its first row with the next
  // one.
  EXPECT_EQ(assignFirstFreshRows(types.data(), 4), 9);
  EXPECT_EQ(types, (std::vector<int>{1900, 0, 11, 1901, 3, 12, 1900, 3, 13, 1900, 5, 14}));
}

// ---- sort and shift --------------------------------------------------------------------------

struct Rows {
  std::vector<double> age;
  std::vector<int> ids;  // 3 per row: (row number as id, marker, row number as cell)
  std::vector<double> position;

  // The loop must use `age`, because `ages` has been moved from by then. `markers` needs at least
  // as many entries as there are ages.
  Rows(std::vector<double> ages, std::vector<int> markers) : age(std::move(ages)) {
    for (std::size_t i = 0; i < age.size(); ++i) {
      ids.insert(ids.end(), {static_cast<int>(i), markers[i], static_cast<int>(i)});
      position.insert(position.end(), {double(i), 10.0 * i, 100.0 * i});
    }
  }
  // Returns, for each new row, the old row that landed there. The arrays are reordered in place,
  // so a second call would start from the sorted rows.
  std::vector<int> sortedIds() {
    // The order is computed once, before the ages it is read from are moved, and then applied to
    // all three arrays.
    const std::vector<int> order = particleSortOrder(age.data(), ids.data(), static_cast<int>(age.size()));
    std::vector<double> realScratch;
    std::vector<int> intScratch;
    reorderRows(ParticleColumns<double>{age.data(), 1}, order, realScratch);
    reorderRows(ParticleColumns<double>{position.data(), 3}, order, realScratch);
    reorderRows(ParticleColumns<int>{ids.data(), 3}, order, intScratch);
    std::vector<int> result;
    for (std::size_t i = 0; i < age.size(); ++i) {
      EXPECT_EQ(position[3 * i + 1], 10.0 * ids[3 * i]) << "rows move whole";
      EXPECT_EQ(ids[3 * i + 2], ids[3 * i]) << "rows move whole";
      result.push_back(ids[3 * i]);
    }
    return result;
  }
};

TEST(ParticleSort, ActiveParticlesByAgeThenTheRestInRowOrder) {
  const int A = particle::Active, P = particle::Parked, E = particle::EmptySlot;
  const double parked = particle::parkedAge;
  struct Case {
    const char* what;
    std::vector<double> ages;
    std::vector<int> markers;
    std::vector<int> order;  // of the old rows
  };
  // The marker outranks the age: empty rows of age 0 still go behind active ones. Ages 2.9999 and
  // 3.0001 would tie if rounded to milliseconds and row 2 would stay ahead, but row 7 must come
  // first. Parked and empty rows form one group, so the empty row 2 stays between the parked rows
  // 0 and 4.
  const Case cases[] = {
      {"younger first", {2.0006, 2.0004}, {A, A}, {1, 0}},
      {"ages apart by less than a millisecond", {0, 0, 3.0001, 0, 0, 0, 0, 2.9999}, {E, E, A, E, E, E, E, A},
       {7, 2, 0, 1, 3, 4, 5, 6}},
      {"equal ages keep their rows", {5.0, 5.0, 5.0}, {A, A, A}, {0, 1, 2}},
      {"parked and empty behind, in row order", {parked, 1.0, parked, 0.5, parked}, {P, A, E, A, P}, {3, 1, 0, 2, 4}},
      {"a particle older than 90 days stays ahead of parked rows", {parked, 1e8, 2.0}, {P, A, A}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    Rows rows(c.ages, c.markers);
    EXPECT_EQ(rows.sortedIds(), c.order) << c.what;
  }
}

TEST(ParticleShift, FreshRowsAtTheFrontTheKeptRowsBehindThem) {
  const double f = particle::emptyValue;
  struct Case {
    const char* what;
    int active, fresh;
    std::vector<double> after;  // of the ten rows 0 .. 9
  };
  // With N = 10 rows, min(a, N - j) rows move back by j and the first j are filled. For a = 5, j =
  // 3, rows 0 to 4 land in 3 to 7, while 8 and 9 keep their values. For a = 10, j = 4 there is
  // room for six, so old rows 6 to 9 are lost.
  const Case cases[] = {
      {"a = 5, j = 3", 5, 3, {f, f, f, 0, 1, 2, 3, 4, 8, 9}},
      {"j = 0: nothing", 5, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"after a sort (a = N), j = 4: the last four rows drop", 10, 4, {f, f, f, f, 0, 1, 2, 3, 4, 5}},
      {"a = 0: nothing kept, the fresh rows emptied", 0, 2, {f, f, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"j = N: every row fresh", 10, 10, {f, f, f, f, f, f, f, f, f, f}},
  };
  for (const Case& c : cases) {
    std::vector<double> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shiftRows(ParticleColumns<double>{values.data(), 1}, 10, c.active, c.fresh, f);
    EXPECT_EQ(values, c.after) << c.what;
  }
  std::vector<int> ids = {0, 1, 2, 10, 11, 12, 20, 21, 22};
  // Three rows, all active, one fresh: the last row (20, 21, 22) drops out, and the fill goes into
  // all three columns of row 0. The expected -1 also fixes the value of EmptySlot.
  shiftRows(ParticleColumns<int>{ids.data(), 3}, 3, 3, 1, int{particle::EmptySlot});
  EXPECT_EQ(ids, (std::vector<int>{-1, -1, -1, 0, 1, 2, 10, 11, 12})) << "rows of three move whole";
}

}  // namespace
