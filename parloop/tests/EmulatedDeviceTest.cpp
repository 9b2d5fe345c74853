// The device protocol on the emulated device: the shared device cases (DeviceLoopCases.h) run
// here without a GPU, and the device's count of copies and launches shows what every device
// loop copies, marks and launches.
#include "DeviceLoopCases.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <algorithm>
#include <string>
#include <vector>

namespace parloop::testing {
namespace {

struct Emulated {
  static std::string missing() { return ""; }
  static void start() { registerDeviceStart(&startEmulatedDevice); }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Emulated, DeviceLoopTest, Emulated);

namespace {

using Names = std::vector<std::string>;

class EmulatedProtocolTest : public DeviceLoopTest<Emulated> {
public:
  void SetUp() override {
    DeviceLoopTest<Emulated>::SetUp();
    startDevice();
  }
  Names events() { return emulatedDevice().takeEvents(); }
  Dat* cellData(const std::string& name, std::vector<double>& values, double start = 0.0) {
    values.assign(mesh.cellCount, start);
    return declareDat(cells, 1, "double", 8, values.data(), name);
  }
};

template <typename Real>
PARLOOP_HOST_DEVICE inline void scaleInto(const Real* factor, const Real* from, Real* to, Real* optional) {
  to[0] = factor[0] * from[0];
  if (optional) optional[0] = -1;
}

// Optional arguments out of use are never copied or marked, direct or through a map.
TEST_F(EmulatedProtocolTest, OptionalArgumentsOutOfUseAreNeitherCopiedNorMarked) {
  std::vector<double> a, b, c;
  Dat* A = cellData("A", a, 2.0);
  Dat* B = cellData("B", b);
  Dat* C = cellData("C", c);
  const double factor = 3.0;
  parLoop("Scale", cells, body<scaleInto<double>>, argGbl(&factor, 1, Access::Read), argDat(A, Access::Read),
          argDat(B, Access::Write), argOptDat(0, C, Access::Write));
  EXPECT_EQ(events(), (Names{"upload A", "upload B", "launch Scale"}));
  std::vector<double> e;
  Dat* E = declareDat(edges, 1, "double", 8, (e.resize(mesh.edgeCount), e.data()), "E");
  parLoop("ScaleMapped", edges, body<scaleInto<double>>, argGbl(&factor, 1, Access::Read),
          argDat(A, 0, edgeCell, Access::Read), argDat(E, Access::Write), argOptDat(0, C, 0, edgeCell, Access::Write));
  EXPECT_EQ(events(), (Names{"upload E", "launch ScaleMapped"}));
  EXPECT_EQ(C->coherence(), Coherence::InStep);
  EXPECT_EQ(B->coherence(), Coherence::DeviceNewer);
}

// Slot 2 holds whether the table of slot 3 reached the body; slot 3 a table of two values.
template <typename Real>
PARLOOP_HOST_DEVICE inline void readLaunchConstant(Real* out) {
  const Real* table = static_cast<const Real*>(launchConstant(3));
  out[0] = table ? table[1] : Real(-1);
}

// A body reads a launch constant where its loop runs: on the emulated device the device's copy,
// uploaded at the declaration (the host table changed since), on the host the host table; a table
// the device was never given reaches the body as null.
TEST_F(EmulatedProtocolTest, BodiesReadTheDevicesCopyOfALaunchConstant) {
  static double table[2] = {0.0, 1.5};
  defineLaunchConstant(3, "Table", sizeof(double), table);
  std::vector<double> v;
  Dat* V = cellData("V", v);
  parLoop("Unknown", cells, body<readLaunchConstant<double>>, argDat(V, Access::Write));
  EXPECT_EQ(values<double>(V), std::vector<double>(mesh.cellCount, -1.0));
  declareConst(2, "double", sizeof(double), table, "Table");
  table[1] = -4.0;
  parLoop("Device", cells, body<readLaunchConstant<double>>, argDat(V, Access::Write));
  EXPECT_EQ(values<double>(V), std::vector<double>(mesh.cellCount, 1.5));
  double host = 0;
  readLaunchConstant(&host);
  EXPECT_EQ(host, -4.0);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void spread(const Real* value, Real* left, Real* smallest, Real* total) {
  left[0] += value[0];
  *smallest = value[0] < *smallest ? value[0] : *smallest;
  *total += value[0];
}

// An empty set launches nothing and leaves every reduction at the caller's value, and still
// marks what the loop writes as newer on the device.
TEST_F(EmulatedProtocolTest, AnEmptySetLaunchesNothingKeepsReductionsAndMarksWrittenData) {
  Set* none = declareSet(0, "None");
  Map* noneCell = declareMap(none, cells, 1, nullptr, "NoneCell");
  Dat* value = declareDat(none, 1, "double", 8, nullptr, "Value");
  std::vector<double> sums;
  Dat* sum = cellData("Sum", sums);
  double smallest = -4.0, total = 7.5;
  parLoop("Spread", none, body<spread<double>>, argDat(value, Access::Read), argDat(sum, 0, noneCell, Access::Inc),
          argGbl(&smallest, 1, Access::Min), argGbl(&total, 1, Access::Inc));
  EXPECT_EQ(events(), (Names{"upload Value", "upload Sum"}));
  EXPECT_EQ(smallest, -4.0);
  EXPECT_EQ(total, 7.5);
  EXPECT_EQ(sum->coherence(), Coherence::DeviceNewer);
  EXPECT_EQ(findKernelRecord("Spread")->count, 1);
}

// Edge colours of uneven sizes, each wider than a block: the partial slots cover the widest
// colour and every slot that a block wrote reaches the global.
TEST_F(EmulatedProtocolTest, ColouredReductionsCombineTheSlotsOfEveryColour) {
  std::vector<double> weights(mesh.edgeCount), sums;
  for (int e = 0; e < mesh.edgeCount; ++e) weights[e] = 1.0 + e % 7;
  Dat* weight = declareDat(edges, 1, "double", 8, weights.data(), "Weight");
  Dat* sum = cellData("Sum", sums);
  double smallest = 100.0, total = 0.5;
  const Arg args[] = {argDat(weight, Access::Read), argDat(sum, 0, edgeCell, Access::Inc)};
  const Plan plan = buildPlan(*edges, args, 2, 1);  // the device's plan: blocks of one element
  std::vector<int> colourSizes;
  for (int c = 0; c < plan.colourCount; ++c) colourSizes.push_back(plan.colourOffsets[c + 1] - plan.colourOffsets[c]);
  ASSERT_GT(*std::max_element(colourSizes.begin(), colourSizes.end()), launch::threadsPerBlock);
  ASSERT_NE(*std::max_element(colourSizes.begin(), colourSizes.end()), *std::min_element(colourSizes.begin(), colourSizes.end()));

  parLoop("Spread", edges, body<spread<double>>, argDat(weight, Access::Read), argDat(sum, 0, edgeCell, Access::Inc),
          argGbl(&smallest, 1, Access::Min), argGbl(&total, 1, Access::Inc));
  double expected = 0.5;
  for (const double w : weights) expected += w;
  EXPECT_EQ(total, expected);
  EXPECT_EQ(smallest, 1.0);
  const EmulatedDevice::LoopLaunches& launches = emulatedDevice().launches().at("Spread");
  EXPECT_TRUE(launches.throughMaps);
  EXPECT_EQ(launches.widestCall, plan.colourCount) << "one launch per colour";
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void addFactor(const Real* factor, Real* value) {
  value[0] += factor[0];
}

// Read globals are staged at every launch: a value changed between two calls reaches the second.
TEST_F(EmulatedProtocolTest, AChangedReadGlobalReachesTheNextLaunch) {
  std::vector<double> values;
  Dat* value = cellData("Value", values);
  double factor = 1.5;
  parLoop("AddFactor", cells, body<addFactor<double>>, argGbl(&factor, 1, Access::Read), argDat(value, Access::ReadWrite));
  factor = 10.0;
  parLoop("AddFactor", cells, body<addFactor<double>>, argGbl(&factor, 1, Access::Read), argDat(value, Access::ReadWrite));
  const std::vector<double> result = this->template values<double>(value);
  for (const double v : result) ASSERT_EQ(v, 11.5);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void twice(const Real* from, Real* to) {
  to[0] = 2 * from[0];
}

// A mixed run downloads a device-newer set once, before the first host loop that takes it, and
// uploads what the host loops wrote once, before the next device loop that takes it.
TEST_F(EmulatedProtocolTest, MixedRunsCopyEachSetOnceBetweenTheSides) {
  std::vector<double> a, b, c, d;
  Dat* A = cellData("A", a, 1.0);
  Dat* B = cellData("B", b);
  Dat* C = cellData("C", c);
  Dat* D = cellData("D", d);
  const LoopName onHost("OnHost", "OnHost", true);
  parLoop("Device1", cells, body<twice<double>>, argDat(A, Access::Read), argDat(B, Access::Write));
  events();
  parLoop(onHost, cells, body<twice<double>>, argDat(B, Access::Read), argDat(C, Access::Write));
  parLoop(onHost, cells, body<addFactor<double>>, argDat(B, Access::Read), argDat(C, Access::ReadWrite));
  EXPECT_EQ(events(), Names{"download B"});
  EXPECT_EQ(B->coherence(), Coherence::InStep);
  EXPECT_EQ(C->coherence(), Coherence::HostNewer);
  parLoop("Device2", cells, body<twice<double>>, argDat(C, Access::Read), argDat(D, Access::Write));
  parLoop("Device3", cells, body<twice<double>>, argDat(C, Access::Read), argDat(B, Access::Write));
  EXPECT_EQ(events(), (Names{"upload C", "upload D", "launch Device2", "launch Device3"}));
  const std::vector<double> result = this->template values<double>(D);
  for (const double v : result) ASSERT_EQ(v, 12.0);
}

// The host loops of a mixed run visit their elements in element order or in their plan's
// block-and-colour order; the two differ where two elements write one value (last one wins).
TEST_F(EmulatedProtocolTest, MixedHostLoopsRunInElementOrBlockAndColourOrder) {
  std::vector<double> ids(mesh.edgeCount), lasts;
  for (int e = 0; e < mesh.edgeCount; ++e) ids[e] = e;
  Dat* id = declareDat(edges, 1, "double", 8, ids.data(), "Id");
  Dat* last = cellData("Last", lasts, -1.0);
  const LoopName onHost("LastWriter", "LastWriter", true);
  auto lastWriters = [&](MixedHostLoops form, int partSize) {
    setMixedHostLoops(form);
    setPartSize(partSize);
    parLoop(onHost, edges, [](const double* from, double* to) { to[0] = from[0]; }, argDat(id, Access::Read),
            argDat(last, 0, edgeCell, Access::Write));
    return this->template values<double>(last);
  };
  const std::vector<double> elementOrder = lastWriters(MixedHostLoops::ElementOrder, 0);
  for (int e = 0; e < mesh.edgeCount; ++e) ASSERT_GE(elementOrder[mesh.edgeCells[2 * e]], e);
  const std::vector<double> blockOrder = lastWriters(MixedHostLoops::BlockAndColour, 4);
  EXPECT_NE(blockOrder, elementOrder);
}

// A launch the device refuses ends the loop with an error that names it; nothing is skipped.
TEST_F(EmulatedProtocolTest, ARefusedLaunchIsAnErrorNamingTheLoop) {
  std::vector<double> a, b;
  Dat* A = cellData("A", a, 1.0);
  Dat* B = cellData("B", b);
  emulatedDevice().refuseLaunches("too many resources requested for launch");
  EXPECT_EQ(korv::testing::failureReport([&] {
              parLoop("Twice", cells, body<twice<double>>, argDat(A, Access::Read), argDat(B, Access::Write));
            }),
            " -> Loop 'Twice' could not be launched on the device: too many resources requested for launch.\n");
}

}  // namespace
}  // namespace parloop::testing
