// Host and device copies of data arrays, without a device: the runtime's coherence states and
// the copies it asks of a recording mirror. Device loops are stood in for by the two calls
// that every device loop makes (bringToDevice before, markDeviceWritten after).
#include "MeshFixture.h"
#include "RecordingMirror.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <numeric>
#include <utility>
#include <string>
#include <vector>

namespace parloop::testing {
namespace {

class CoherenceTest : public MeshFixture {
public:
  void deviceLoop(std::initializer_list<Dat*> read, std::initializer_list<Dat*> written) {
    for (Dat* dat : read) bringToDevice(*dat);
    for (Dat* dat : written) bringToDevice(*dat);
    for (Dat* dat : written) markDeviceWritten(*dat);
  }
  // What the mirror copied since the last call, in order.
  std::vector<std::string> uploads() { return std::exchange(mirror.uploaded, {}); }
  std::vector<std::string> downloads() { return std::exchange(mirror.downloaded, {}); }

  RecordingMirror mirror;
};

using Names = std::vector<std::string>;

TEST_F(CoherenceTest, DataMoveOnlyWhenTheOtherSideWroteThemSinceTheLastCopy) {
  std::vector<double> a(mesh.cellCount), b(mesh.cellCount), c(mesh.cellCount);
  std::iota(b.begin(), b.end(), 1.0);
  Dat* A = declareDat(cells, 1, "double", 8, a.data(), "A");
  Dat* B = declareDat(cells, 1, "double", 8, b.data(), "B");
  Dat* C = declareDat(cells, 1, "double", 8, c.data(), "C");
  setBackend(Backend::Device);
  setDeviceMirror(&mirror);

  deviceLoop({A}, {B});
  EXPECT_EQ(uploads(), (Names{"A", "B"})) << "the device has no copies yet";
  EXPECT_EQ(A->coherence(), Coherence::InStep);
  EXPECT_EQ(B->coherence(), Coherence::DeviceNewer);

  // A loop compiled for the host runs on the host under the Device backend.
  parLoop("Twice", cells, [](const double* from, double* to) { to[0] = 2 * from[0]; }, argDat(B, Access::Read),
          argDat(C, Access::Write));
  EXPECT_EQ(downloads(), Names{"B"});
  EXPECT_EQ(B->coherence(), Coherence::InStep);
  EXPECT_EQ(C->coherence(), Coherence::HostNewer);
  for (int n = 0; n < mesh.cellCount; ++n) ASSERT_EQ(c[n], 2.0 * (n + 1));

  deviceLoop({A, B, C}, {});
  EXPECT_EQ(uploads(), Names{"C"}) << "only what the host wrote goes up again";
  EXPECT_EQ(C->coherence(), Coherence::InStep);

  deviceLoop({}, {A});
  EXPECT_EQ(A->hostAs<double>(), a.data());
  EXPECT_EQ(downloads(), Names{"A"}) << "host access to device-newer data fetches it";
  EXPECT_EQ(A->coherence(), Coherence::InStep);
  EXPECT_TRUE(uploads().empty());
}

// The device side of a run with the Device backend: a registered start, constants uploaded at
// start and on declaration, device copies released at exit.
DeviceMirror& recordingStart() {
  static RecordingMirror started;
  return started = RecordingMirror{};
}

TEST_F(CoherenceTest, InitStartsTheRegisteredDeviceBackendAndExitReleasesIt) {
  const int table[3] = {1, 2, 3};
  declareConst(3, "int", 4, table, "Early");
  setBackend(Backend::Device);
  registerDeviceStart(&recordingStart);
  ::testing::internal::CaptureStdout();
  init(0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " -> parallel loops: device backend\n");
  auto* started = dynamic_cast<RecordingMirror*>(deviceMirror());
  ASSERT_NE(started, nullptr);
  declareConst(3, "int", 4, table, "Late");
  EXPECT_EQ(started->constants, (Names{"Early", "Late"}));
  parloop::exit();
  EXPECT_EQ(started->releases, 1);
  EXPECT_EQ(deviceMirror(), nullptr);
  registerDeviceStart(nullptr);
}

TEST_F(CoherenceTest, TheDeviceBackendIsRefusedInAProgramWithoutOne) {
  setBackend(Backend::Device);
  EXPECT_EQ(korv::testing::failureReport([&] { init(0); }),
            " -> The device backend is not part of this program: it was built without CUDA.\n");
  EXPECT_EQ(deviceMirror(), nullptr);
}

}  // namespace
}  // namespace parloop::testing
