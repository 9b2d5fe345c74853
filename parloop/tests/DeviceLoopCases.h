// Device loops against the sequential backend, for every device: direct loops, edge-to-cell
// increments, vector arguments, reductions, optional arguments, and runs that mix host and
// device loops. A test file instantiates them for its device (a Device policy with
// `static std::string missing()`, empty when the device can run, and `static void start()`,
// which registers the device's start); each test skips when the device is missing.
#pragma once

#include "HostLoops.h"
#include "MeshFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace parloop::testing {

// Fixture for tests that run one piece of code on two backends. A callable given to compare runs
// twice with an exit between, so it must create its arrays and declare its data itself and read
// the sets and maps from the fixture when it runs.
template <typename Device>
class DeviceLoopTest : public MeshFixture {
public:
  void SetUp() override {
    const std::string missing = Device::missing();
    // Returns from SetUp before the device is registered. GoogleTest then leaves out the test body
    // but still calls TearDown.
    if (!missing.empty()) GTEST_SKIP() << "no CUDA device available: " << missing;
    Device::start();
    MeshFixture::SetUp();
  }

  // The backend must be chosen before init, which starts the device registered for it.
  void startDevice() {
    setBackend(Backend::Device);
    setMixedHostLoops(MixedHostLoops::ElementOrder);
    init(0);
  }

  void TearDown() override {
    MeshFixture::TearDown();
    // The setting belongs to the runtime, not to the fixture, so it is put back for the tests that
    // follow.
    setMixedHostLoops(MixedHostLoops::Off);
  }

  // Runs `loop` once with the sequential backend and once on the device; each run starts
  // the runtime afresh on the mesh and returns what the loop left in its outputs.
  template <typename T>
  void compare(const std::function<std::vector<T>()>& loop, double tolerance) {
    setBackend(Backend::Sequential);
    const std::vector<T> expected = loop();
    parloop::exit();
    MeshFixture::SetUp();
    startDevice();
    const std::vector<T> actual = loop();
    // Guards the indexing below. A failed assertion returns from compare only, not from the test
    // that called it.
    ASSERT_EQ(actual.size(), expected.size());
    // The margin is absolute near zero and relative for large values: with a tolerance of 1e-12 an
    // expected 1000 may be off by about 1e-9. A tolerance of 0 demands equal values.
    for (std::size_t i = 0; i < actual.size(); ++i)
      ASSERT_NEAR(actual[i], expected[i], tolerance * (1 + std::abs(expected[i]))) << "value " << i;
  }

  // Host values of a data array after the loops (fetched from the device when newer there).
  template <typename T>
  std::vector<T> values(Dat* dat) {
    // Returns a copy, because the arrays behind the data are usually locals of the loop under test
    // and end with it.
    const T* data = dat->hostAs<T>();
    return std::vector<T>(data, data + dat->set().size() * dat->dim());
  }
};

TYPED_TEST_SUITE_P(DeviceLoopTest);

// One component accumulates and the other is overwritten. After the two calls of the test below,
// the first cell (x = -7.25) holds 1.5 - 2 * 5.4375 = -9.375 and 52.5625.
template <typename Real>
PARLOOP_HOST_DEVICE inline void axpy(const Real* a, const Real* x, Real* y) {
  y[0] += a[0] * x[0];
  y[1] = x[0] * x[0];
}

TYPED_TEST_P(DeviceLoopTest, DirectLoopsAgreeWithTheSequentialBackend) {
  // The fixture is a dependent base class in a typed test, so its members are reached through
  // this, and its member templates need the word template.
  this->template compare<double>([this] {
    std::vector<double> xs(this->mesh.cellCount), ys(2 * this->mesh.cellCount, 1.5);
    std::iota(xs.begin(), xs.end(), -7.25);
    Dat* x = declareDat(this->cells, 1, "double", 8, xs.data(), "X");
    Dat* y = declareDat(this->cells, 2, "double", 8, ys.data(), "Y");
    const double a = 0.75;
    // The second call adds to what the first one left, so it fails to agree if the device loses
    // its own result between loops.
    for (int call = 0; call < 2; ++call)
      parLoop("Axpy", this->cells, body<axpy<double>>, argGbl(&a, 1, Access::Read), argDat(x, Access::Read), argDat(y, Access::ReadWrite));
    return this->template values<double>(y);
  }, 1e-14);
}

// Adds the weight on one side and takes it off the other, and counts the visits in the second
// component. If both arguments are the same cell, as on a boundary edge of TriangleMesh, the
// weight cancels and the count rises by 2.
template <typename T>
PARLOOP_HOST_DEVICE inline void exchange(const T* weight, T* left, T* right) {
  left[0] += weight[0];
  right[0] -= weight[0];
  left[1] += 1;
  right[1] += 1;
}

// T has to be named by the caller: a lambda converts to the function pointer but cannot be used to
// deduce T from it.
template <typename T, typename Fixture>
std::vector<T> runExchange(Fixture& f, T (*weightOf)(int)) {
  std::vector<T> weights(f.mesh.edgeCount), sums(2 * f.mesh.cellCount, T(0));
  for (int e = 0; e < f.mesh.edgeCount; ++e) weights[e] = weightOf(e);
  Dat* sum = declareDat(f.cells, 2, TypeName<T>::value, sizeof(T), sums.data(), "Sum");
  Dat* weight = declareDat(f.edges, 1, TypeName<T>::value, sizeof(T), weights.data(), "Weight");
  parLoop("Exchange", f.edges, body<exchange<T>>, argDat(weight, Access::Read), argDat(sum, 0, f.edgeCell, Access::Inc),
          argDat(sum, 1, f.edgeCell, Access::Inc));
  return f.template values<T>(sum);
}

TYPED_TEST_P(DeviceLoopTest, EdgeToCellIncrementsAgreeWithTheSequentialBackend) {
  // Integer sums do not depend on the order of the increments, so they must match exactly. The
  // double weights mix small fractions with thousands (edge 4 has 1/7 + 4000), whose rounding does
  // depend on it, hence the tolerance.
  this->template compare<int>([this] { return runExchange<int>(*this, [](int e) { return e % 13 - 6; }); }, 0.0);
  this->template compare<double>([this] { return runExchange<double>(*this, [](int e) { return 1.0 / (e + 3) + 1e3 * (e % 5); }); }, 1e-12);
}

// The factors tell the three edges apart: values 1, 2, 3 give 321, and with the first two swapped
// 312.
template <typename Real>
PARLOOP_HOST_DEVICE inline void gatherEdges(const Real* const* edgeValues, Real* sum) {
  sum[0] = edgeValues[0][0] + 10 * edgeValues[1][0] + 100 * edgeValues[2][0];
}

TYPED_TEST_P(DeviceLoopTest, VectorArgumentsAgreeWithTheSequentialBackend) {
  this->template compare<double>([this] {
    std::vector<double> edgeValues(this->mesh.edgeCount), sums(this->mesh.cellCount, -1.0);
    std::iota(edgeValues.begin(), edgeValues.end(), 0.0);
    Dat* edgeValue = declareDat(this->edges, 1, "double", 8, edgeValues.data(), "EdgeValue");
    Dat* sum = declareDat(this->cells, 1, "double", 8, sums.data(), "Sum");
    // Index -3 passes the three map entries together, as an array of three pointers, where an
    // index from 0 would pass a single one. The sums start at -1, which no gathered value can be,
    // so a cell left out shows.
    parLoop("Gather", this->cells, body<gatherEdges<double>>, argDat(edgeValue, -3, this->cellEdge, Access::Read), argDat(sum, Access::Write));
    return this->template values<double>(sum);
  }, 0.0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void extremes(const Real* value, Real* minimum, Real* maximum, Real* total, int* count) {
  *minimum = std::min(*minimum, value[0]);
  *maximum = std::max(*maximum, value[0]);
  *total += value[0];
  *count += 1;
}

// Reads through a map while it reduces. A boundary edge that names one cell twice does no harm,
// since a repeated value changes neither minimum nor maximum.
template <typename Real>
PARLOOP_HOST_DEVICE inline void neighbourExtremes(const Real* left, const Real* right, Real* smallest, Real* largest) {
  *smallest = std::min({*smallest, left[0], right[0]});
  *largest = std::max({*largest, left[0], right[0]});
}

// Reductions start from the global's value (minimum, maximum) or add to it (increment).
TYPED_TEST_P(DeviceLoopTest, ReductionsAgreeWithTheSequentialBackend) {
  struct Case { double start; };
  // No cell value reaches 1e9 in size, so from -1e9 the minimum must stay as it is and from 1e9
  // the maximum must. A device that starts from its own neutral value and drops the global's would
  // fail there.
  for (const Case run : {Case{0.0}, Case{-1e9}, Case{1e9}}) {
    SCOPED_TRACE(run.start);
    this->template compare<double>([&] {
      std::vector<double> cellValues(this->mesh.cellCount);
      for (int c = 0; c < this->mesh.cellCount; ++c) cellValues[c] = std::sin(0.1 * c) * c;
      Dat* value = declareDat(this->cells, 1, "double", 8, cellValues.data(), "Value");
      // total and count start away from zero too, so that a reduction that overwrites instead of
      // adding is noticed.
      double minimum = run.start, maximum = run.start, total = 10.0, smallest = run.start, largest = run.start;
      int count = 2;
      parLoop("Extremes", this->cells, body<extremes<double>>, argDat(value, Access::Read), argGbl(&minimum, 1, Access::Min),
              argGbl(&maximum, 1, Access::Max), argGbl(&total, 1, Access::Inc), argGbl(&count, 1, Access::Inc));
      parLoop("NeighbourExtremes", this->edges, body<neighbourExtremes<double>>, argDat(value, 0, this->edgeCell, Access::Read),
              argDat(value, 1, this->edgeCell, Access::Read), argGbl(&smallest, 1, Access::Min), argGbl(&largest, 1, Access::Max));
      return std::vector<double>{minimum, maximum, total, double(count), smallest, largest};
    }, 1e-12);
  }
}

// Counts an element only if all three pointers are null. The other branch writes through all
// three, so the optional arguments have to be switched on or off together.
template <typename Real>
PARLOOP_HOST_DEVICE inline void copyIfPresent(const Real* from, Real* direct, Real* mapped, Real* const* vector, int* absent) {
  if (!direct && !mapped && !vector) *absent += 1;
  else direct[0] = mapped[0] = vector[0][0] = from[0];
}

TYPED_TEST_P(DeviceLoopTest, OptionalArgumentsNotInUseReachTheBodyAsNull) {
  this->template compare<double>([this] {
    std::vector<double> ones(this->mesh.cellCount, 1.0), guarded(this->mesh.cellCount, 7.0);
    Dat* value = declareDat(this->cells, 1, "double", 8, ones.data(), "Value");
    Dat* optional = declareDat(this->cells, 1, "double", 8, guarded.data(), "Optional");
    int absent = 0;
    // The flag 0 switches off each form of argument: direct, through one map entry (here even
    // without data) and as a vector. So absent ends as the number of cells and the data keep their
    // 7.
    parLoop("Optional", this->cells, body<copyIfPresent<double>>, argDat(value, Access::Read), argOptDat(0, optional, Access::Write),
            argOptDat(0, nullptr, 0, this->cellEdge, Access::Write), argOptDat(0, optional, -3, this->cellEdge, Access::Write),
            argGbl(&absent, 1, Access::Inc));
    // Has to come before the values are read: host access would itself bring device-newer data
    // back in step.
    EXPECT_EQ(optional->coherence(), Coherence::InStep) << "neither uploaded nor marked";
    std::vector<double> result = this->template values<double>(optional);
    // The count travels as the last value, so compare checks it along with the data.
    result.push_back(absent);
    return result;
  }, 0.0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void square(const Real* from, Real* to) {
  to[0] = from[0] * from[0];
}

// A host loop between device loops fetches what the device wrote; the next device loop
// uploads what the host wrote.
TYPED_TEST_P(DeviceLoopTest, HostLoopsBetweenDeviceLoopsSeeAndHandOverTheLatestValues) {
  std::vector<double> as(this->mesh.cellCount), bs(this->mesh.cellCount), cs(this->mesh.cellCount), ds(this->mesh.cellCount);
  std::iota(as.begin(), as.end(), 0.0);
  Dat* a = declareDat(this->cells, 1, "double", 8, as.data(), "A");
  Dat* b = declareDat(this->cells, 1, "double", 8, bs.data(), "B");
  Dat* c = declareDat(this->cells, 1, "double", 8, cs.data(), "C");
  Dat* d = declareDat(this->cells, 1, "double", 8, ds.data(), "D");
  // Runs on the device only: the expected values come from a formula, not from a sequential run.
  this->startDevice();
  parLoop("SquareAB", this->cells, body<square<double>>, argDat(a, Access::Read), argDat(b, Access::Write));
  EXPECT_EQ(b->coherence(), Coherence::DeviceNewer);
  hostTwicePlusOne(this->cells, b, c);
  EXPECT_EQ(b->coherence(), Coherence::InStep);
  EXPECT_EQ(c->coherence(), Coherence::HostNewer);
  parLoop("SquareCD", this->cells, body<square<double>>, argDat(c, Access::Read), argDat(d, Access::Write));
  EXPECT_EQ(c->coherence(), Coherence::InStep);
  const std::vector<double> result = this->template values<double>(d);
  for (int n = 0; n < this->mesh.cellCount; ++n) {
    // For cell 3 the chain gives b = 9, c = 19 and d = 361. The steps work on whole numbers, which
    // a double holds exactly up to 2^53, so the comparison can be exact.
    const double expected = (2.0 * n * n + 1) * (2.0 * n * n + 1);
    ASSERT_EQ(result[n], expected) << "cell " << n;
  }
}

// A new test must be added to this list as well; GoogleTest reports one that is defined but not
// registered.
REGISTER_TYPED_TEST_SUITE_P(DeviceLoopTest, DirectLoopsAgreeWithTheSequentialBackend,
                            EdgeToCellIncrementsAgreeWithTheSequentialBackend,
                            VectorArgumentsAgreeWithTheSequentialBackend, ReductionsAgreeWithTheSequentialBackend,
                            OptionalArgumentsNotInUseReachTheBodyAsNull,
                            HostLoopsBetweenDeviceLoopsSeeAndHandOverTheLatestValues);

}  // namespace parloop::testing
