// Device loops against the sequential backend: direct, edge-to-cell increments, vector
// arguments, reductions, optional arguments, and runs that mix host and device loops. Every
// test needs a CUDA device and skips with the CUDA error without one; the start of the Device
// backend without a device is tested where there is none.
#include "HostLoops.h"
#include "MeshFixture.h"

#include "parloop/cuda/DeviceBackend.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <cuda_runtime.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace parloop::testing {
namespace {

// Why device loops cannot run here; empty when a CUDA device is usable.
std::string missingDevice() {
  int count = 0;
  const cudaError_t result = cudaGetDeviceCount(&count);
  if (result != cudaSuccess) return cudaGetErrorString(result);
  return count == 0 ? "no device found" : "";
}

class DeviceLoopTest : public MeshFixture {
public:
  void SetUp() override {
    const std::string missing = missingDevice();
    if (!missing.empty()) GTEST_SKIP() << "no CUDA device available: " << missing;
    MeshFixture::SetUp();
  }

  // Runs `loop` once with the sequential backend and once on the device; each run starts
  // the runtime afresh on the mesh and returns what the loop left in its outputs.
  template <typename T>
  void compare(const std::function<std::vector<T>()>& loop, double tolerance) {
    setBackend(Backend::Sequential);
    const std::vector<T> expected = loop();
    parloop::exit();
    MeshFixture::SetUp();
    setBackend(Backend::Device);
    init(0);
    const std::vector<T> actual = loop();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
      ASSERT_NEAR(actual[i], expected[i], tolerance * (1 + std::abs(expected[i]))) << "value " << i;
  }

  // Host values of a data array after the loops (fetched from the device when newer there).
  template <typename T>
  std::vector<T> values(Dat* dat) {
    const T* data = dat->hostAs<T>();
    return std::vector<T>(data, data + dat->set().size() * dat->dim());
  }
};

template <typename Real>
PARLOOP_HOST_DEVICE inline void axpy(const Real* a, const Real* x, Real* y) {
  y[0] += a[0] * x[0];
  y[1] = x[0] * x[0];
}

TEST_F(DeviceLoopTest, DirectLoopsAgreeWithTheSequentialBackend) {
  compare<double>([this] {
    std::vector<double> xs(mesh.cellCount), ys(2 * mesh.cellCount, 1.5);
    std::iota(xs.begin(), xs.end(), -7.25);
    Dat* x = declareDat(cells, 1, "double", 8, xs.data(), "X");
    Dat* y = declareDat(cells, 2, "double", 8, ys.data(), "Y");
    const double a = 0.75;
    for (int call = 0; call < 2; ++call)
      parLoop("Axpy", cells, body<axpy<double>>, argGbl(&a, 1, Access::Read), argDat(x, Access::Read), argDat(y, Access::ReadWrite));
    return values<double>(y);
  }, 1e-14);
}

template <typename T>
PARLOOP_HOST_DEVICE inline void exchange(const T* weight, T* left, T* right) {
  left[0] += weight[0];
  right[0] -= weight[0];
  left[1] += 1;
  right[1] += 1;
}

template <typename T>
std::vector<T> runExchange(DeviceLoopTest& f, T (*weightOf)(int)) {
  std::vector<T> weights(f.mesh.edgeCount), sums(2 * f.mesh.cellCount, T(0));
  for (int e = 0; e < f.mesh.edgeCount; ++e) weights[e] = weightOf(e);
  Dat* sum = declareDat(f.cells, 2, TypeName<T>::value, sizeof(T), sums.data(), "Sum");
  Dat* weight = declareDat(f.edges, 1, TypeName<T>::value, sizeof(T), weights.data(), "Weight");
  parLoop("Exchange", f.edges, body<exchange<T>>, argDat(weight, Access::Read), argDat(sum, 0, f.edgeCell, Access::Inc),
          argDat(sum, 1, f.edgeCell, Access::Inc));
  return f.values<T>(sum);
}

TEST_F(DeviceLoopTest, EdgeToCellIncrementsAgreeWithTheSequentialBackend) {
  compare<int>([this] { return runExchange<int>(*this, [](int e) { return e % 13 - 6; }); }, 0.0);
  compare<double>([this] { return runExchange<double>(*this, [](int e) { return 1.0 / (e + 3) + 1e3 * (e % 5); }); }, 1e-12);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void gatherEdges(const Real* const* edgeValues, Real* sum) {
  sum[0] = edgeValues[0][0] + 10 * edgeValues[1][0] + 100 * edgeValues[2][0];
}

TEST_F(DeviceLoopTest, VectorArgumentsAgreeWithTheSequentialBackend) {
  compare<double>([this] {
    std::vector<double> edgeValues(mesh.edgeCount), sums(mesh.cellCount, -1.0);
    std::iota(edgeValues.begin(), edgeValues.end(), 0.0);
    Dat* edgeValue = declareDat(edges, 1, "double", 8, edgeValues.data(), "EdgeValue");
    Dat* sum = declareDat(cells, 1, "double", 8, sums.data(), "Sum");
    parLoop("Gather", cells, body<gatherEdges<double>>, argDat(edgeValue, -3, cellEdge, Access::Read), argDat(sum, Access::Write));
    return values<double>(sum);
  }, 0.0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void extremes(const Real* value, Real* minimum, Real* maximum, Real* total, int* count) {
  *minimum = std::min(*minimum, value[0]);
  *maximum = std::max(*maximum, value[0]);
  *total += value[0];
  *count += 1;
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void neighbourExtremes(const Real* left, const Real* right, Real* smallest, Real* largest) {
  *smallest = std::min({*smallest, left[0], right[0]});
  *largest = std::max({*largest, left[0], right[0]});
}

// Reductions start from the global's value (minimum, maximum) or add to it (increment).
TEST_F(DeviceLoopTest, ReductionsAgreeWithTheSequentialBackend) {
  struct Case { double start; };
  for (const Case run : {Case{0.0}, Case{-1e9}, Case{1e9}}) {
    SCOPED_TRACE(run.start);
    compare<double>([&] {
      std::vector<double> cellValues(mesh.cellCount);
      for (int c = 0; c < mesh.cellCount; ++c) cellValues[c] = std::sin(0.1 * c) * c;
      Dat* value = declareDat(cells, 1, "double", 8, cellValues.data(), "Value");
      double minimum = run.start, maximum = run.start, total = 10.0, smallest = run.start, largest = run.start;
      int count = 2;
      parLoop("Extremes", cells, body<extremes<double>>, argDat(value, Access::Read), argGbl(&minimum, 1, Access::Min),
              argGbl(&maximum, 1, Access::Max), argGbl(&total, 1, Access::Inc), argGbl(&count, 1, Access::Inc));
      parLoop("NeighbourExtremes", edges, body<neighbourExtremes<double>>, argDat(value, 0, edgeCell, Access::Read),
              argDat(value, 1, edgeCell, Access::Read), argGbl(&smallest, 1, Access::Min), argGbl(&largest, 1, Access::Max));
      return std::vector<double>{minimum, maximum, total, double(count), smallest, largest};
    }, 1e-12);
  }
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void copyIfPresent(const Real* from, Real* direct, Real* mapped, Real* const* vector, int* absent) {
  if (!direct && !mapped && !vector) *absent += 1;
  else direct[0] = mapped[0] = vector[0][0] = from[0];
}

TEST_F(DeviceLoopTest, OptionalArgumentsNotInUseReachTheBodyAsNull) {
  compare<double>([this] {
    std::vector<double> ones(mesh.cellCount, 1.0), guarded(mesh.cellCount, 7.0);
    Dat* value = declareDat(cells, 1, "double", 8, ones.data(), "Value");
    Dat* optional = declareDat(cells, 1, "double", 8, guarded.data(), "Optional");
    int absent = 0;
    parLoop("Optional", cells, body<copyIfPresent<double>>, argDat(value, Access::Read), argOptDat(0, optional, Access::Write),
            argOptDat(0, nullptr, 0, cellEdge, Access::Write), argOptDat(0, optional, -3, cellEdge, Access::Write),
            argGbl(&absent, 1, Access::Inc));
    EXPECT_EQ(optional->coherence(), Coherence::InStep) << "neither uploaded nor marked";
    std::vector<double> result = values<double>(optional);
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
TEST_F(DeviceLoopTest, HostLoopsBetweenDeviceLoopsSeeAndHandOverTheLatestValues) {
  std::vector<double> as(mesh.cellCount), bs(mesh.cellCount), cs(mesh.cellCount), ds(mesh.cellCount);
  std::iota(as.begin(), as.end(), 0.0);
  Dat* a = declareDat(cells, 1, "double", 8, as.data(), "A");
  Dat* b = declareDat(cells, 1, "double", 8, bs.data(), "B");
  Dat* c = declareDat(cells, 1, "double", 8, cs.data(), "C");
  Dat* d = declareDat(cells, 1, "double", 8, ds.data(), "D");
  setBackend(Backend::Device);
  init(0);
  parLoop("SquareAB", cells, body<square<double>>, argDat(a, Access::Read), argDat(b, Access::Write));
  EXPECT_EQ(b->coherence(), Coherence::DeviceNewer);
  hostTwicePlusOne(cells, b, c);
  EXPECT_EQ(b->coherence(), Coherence::InStep);
  EXPECT_EQ(c->coherence(), Coherence::HostNewer);
  parLoop("SquareCD", cells, body<square<double>>, argDat(c, Access::Read), argDat(d, Access::Write));
  EXPECT_EQ(c->coherence(), Coherence::InStep);
  const std::vector<double> result = values<double>(d);
  for (int n = 0; n < mesh.cellCount; ++n) {
    const double expected = (2.0 * n * n + 1) * (2.0 * n * n + 1);
    ASSERT_EQ(result[n], expected) << "cell " << n;
  }
}

TEST_F(DeviceLoopTest, ConstantsDeclaredBeforeAndAfterTheStartReachTheDevice) {
  const double early[3] = {1.5, -2.0, 8.25};
  const int late[2] = {7, 11};
  declareConst(3, "double", 8, early, "Early");
  setBackend(Backend::Device);
  init(0);
  declareConst(2, "int", 4, late, "Late");
  double earlyOnDevice[3] = {};
  int lateOnDevice[2] = {};
  ASSERT_EQ(cudaMemcpy(earlyOnDevice, cuda::deviceConstant("Early"), sizeof early, cudaMemcpyDeviceToHost), cudaSuccess);
  ASSERT_EQ(cudaMemcpy(lateOnDevice, cuda::deviceConstant("Late"), sizeof late, cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_TRUE(std::equal(early, early + 3, earlyOnDevice));
  EXPECT_TRUE(std::equal(late, late + 2, lateOnDevice));
  EXPECT_EQ(cuda::deviceConstant("Unknown"), nullptr);
}

TEST(DeviceBackendTest, StartingWithoutADeviceFailsWithTheCudaError) {
  const std::string missing = missingDevice();
  if (missing.empty()) GTEST_SKIP() << "a CUDA device is present";
  setBackend(Backend::Device);
  EXPECT_EQ(korv::testing::failureReport([&] { init(0); }), " -> no CUDA device available: " + missing + ".\n");
  EXPECT_EQ(deviceMirror(), nullptr);
  setBackend(Backend::OpenMP);
}

TEST(DeviceBackendTest, DeviceLoopsNeedTheStartedBackend) {
  Set* cells = declareSet(4, "Cells");
  std::vector<double> xs(4), ys(4);
  Dat* x = declareDat(cells, 1, "double", 8, xs.data(), "X");
  Dat* y = declareDat(cells, 1, "double", 8, ys.data(), "Y");
  setBackend(Backend::Device);
  EXPECT_EQ(korv::testing::failureReport([&] { parLoop("Square", cells, body<square<double>>, argDat(x, Access::Read), argDat(y, Access::Write)); }),
            " -> Loop 'Square' is to run on the device, but the device backend has not been started (parloop::init).\n");
  setBackend(Backend::OpenMP);
  parloop::exit();
}

}  // namespace
}  // namespace parloop::testing
