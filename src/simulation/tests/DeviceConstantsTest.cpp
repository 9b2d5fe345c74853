// uploadConstant with a device in use (the emulated one): the three parameter tables reach it,
// and the bodies its loops run read them there; a wrong table name or an element size above 128
// bytes fails the assertion before anything is copied; without a device nothing is tested or
// copied.
#include "DeviceConstants.h"

#include "kernels/hydraulics/WallFluxes.h"

#include "FailureReport.h"
#include "parloop/parloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class DeviceConstantsTest : public ::testing::Test {
public:
  void SetUp() override {
    parloop::registerDeviceStart(&parloop::startEmulatedDevice);
    parloop::setBackend(parloop::Backend::Device);
    ::testing::internal::CaptureStdout();
    parloop::init(0);
    ::testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    parloop::exit();
    parloop::setBackend(parloop::Backend::OpenMP);
    parloop::registerDeviceStart(nullptr);
  }
};

TEST_F(DeviceConstantsTest, UnknownNamesAndOversizedElementsFailTheAssertion) {
  struct Case {
    const char* name;
    int elementSize;
    const char* message;
  };
  const std::vector<char> table(247 * 256);
  for (const Case c : {Case{"G_int", 4, "unknown const name G_int"},
                       Case{"G_Reals", 8, "unknown const name G_Reals"},
                       Case{"G_INT", 129, "MAX_CONST_SIZE not big enough for 129 bytes"},
                       Case{"G_REAL", 129, "MAX_CONST_SIZE not big enough for 129 bytes"}}) {
    SCOPED_TRACE(c.name);
    const std::string report = korv::testing::failureReport(
        [&] { simulation::uploadConstant(247, "int", c.elementSize, table.data(), c.name); });
    EXPECT_EQ(
        report.rfind(std::string(" -> ") + c.message + ", in file: simulation/DeviceConstants", 0),
        0u)
        << report;
    EXPECT_EQ(parloop::findConst(c.name), nullptr);
  }
}

TEST_F(DeviceConstantsTest, TablesUpToTheLimitReachTheDevice) {
  struct Case {
    const char* name;
    int count;
    int elementSize;
  };
  for (const Case c : {Case{"G_INT", 247, 4}, Case{"G_REAL", 247, 8}, Case{"G_REAL", 2, 128}, Case{"G_Debug", 1, 4},
                       Case{"G_Debug", 1, 200}}) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> table(static_cast<std::size_t>(c.count) * c.elementSize);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i * 7 + c.count);
    simulation::uploadConstant(c.count, "int", c.elementSize, table.data(), c.name);
    const void* copy = parloop::emulatedDevice().constant(c.name);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, table.data(), table.size()), 0);
  }
}

// A wall flux launched on the device takes gravity from the device's copy of the parameters,
// whose address the launch carries, not from the host table changed after the upload; the same
// body called on the host reads the host table.
TEST_F(DeviceConstantsTest, BodiesOnTheDeviceReadTheUploadedParameters) {
  double& gravity = kernels::G_REAL<double>[static_cast<int>(model::ParameterID::Gravity)];
  gravity = 9.81;
  simulation::uploadConstant(model::ParameterDimension, "int", 4, kernels::G_INT, "G_INT");
  simulation::uploadConstant(model::ParameterDimension, "double", 8, kernels::G_REAL<double>, "G_REAL");
  simulation::uploadConstant(1, "int", 4, &kernels::G_Debug, "G_Debug");
  gravity = 1.0;

  double state[3] = {2.0, 0.0, 0.0}, bottom = 0.0, normal[2] = {1.0, 0.0}, flux[5] = {}, limit = 1e12;
  parloop::Set* wall = parloop::declareSet(1, "Wall");
  parloop::Dat* fluxes = parloop::declareDat(wall, 5, "double", 8, flux, "FluxesHy");
  using parloop::Access;
  parloop::parLoop("WallFluxes", wall, parloop::body<kernels::kernel_HYDRAULICS_WallFluxes<double>>,
                   parloop::argDat(parloop::declareDat(wall, 3, "double", 8, state, "HydState"), Access::Read),
                   parloop::argDat(parloop::declareDat(wall, 1, "double", 8, &bottom, "BottomEl"), Access::Read),
                   parloop::argDat(parloop::declareDat(wall, 2, "double", 8, normal, "NormVect"), Access::Read),
                   parloop::argDat(fluxes, Access::Write), parloop::argOptDat(0, nullptr, Access::Read),
                   parloop::argOptDat(0, nullptr, Access::Read), parloop::argGbl(&limit, 1, Access::Min));
  const double* onDevice = fluxes->hostAs<double>();
  EXPECT_DOUBLE_EQ(onDevice[1], 9.81 * 2.0 * 1.0);  // g eta (eta / 2 - zb)

  double onHost[5] = {};
  kernels::kernel_HYDRAULICS_WallFluxes<double>(state, &bottom, normal, onHost, nullptr, nullptr, &limit);
  EXPECT_DOUBLE_EQ(onHost[1], 2.0);
  gravity = 0.0;
}

TEST(DeviceConstantsWithoutDevice, NothingIsTestedOrCopied) {
  const int table[1] = {1};
  simulation::uploadConstant(1, "int", 4, table, "G_int");
  simulation::uploadConstant(1, "int", 4, table, "G_INT");
  EXPECT_EQ(parloop::findConst("G_INT"), nullptr);
}

}  // namespace
