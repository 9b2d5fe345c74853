// Device loops on the CUDA device: the shared device cases (DeviceLoopCases.h), constants on
// the device, and the start of the Device backend without a device. The device cases need a
// CUDA device and skip with the CUDA error without one; the start without a device is tested
// where there is none.
#include "DeviceLoopCases.h"

#include "parloop/cuda/DeviceBackend.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <cuda_runtime.h>

#include <algorithm>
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

struct CudaDevice {
  static std::string missing() { return missingDevice(); }
  static void start() { registerDeviceStart(&cuda::startDevice); }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Cuda, DeviceLoopTest, CudaDevice);

namespace {

using CudaLoopTest = DeviceLoopTest<CudaDevice>;

TEST_F(CudaLoopTest, ConstantsDeclaredBeforeAndAfterTheStartReachTheDevice) {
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
