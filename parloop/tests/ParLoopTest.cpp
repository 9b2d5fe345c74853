/*
 * Runs parLoop on a shuffled triangle mesh and compares the results with values worked out by
 * plain host code or by the sequential backend. A test declares data over its own vectors, sets
 * backend, threads and part size, runs named loops, and then reads the same vectors or the loop's
 * kernel record. Those settings are shared by later loops until they are changed or the fixture
 * tears down, so a test that repeats its loops sets the backend again on each pass. The cases
 * cover increments through maps, reductions, optional, vector and anchor arguments, refused
 * arguments, diagnostics, and coherence with a device mirror.
 */
#include "MeshFixture.h"
#include "RecordingMirror.h"

#include "FailureReport.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <vector>

namespace parloop::testing {
namespace {

using ParLoopTest = MeshFixture;

// Each edge moves its weight from its right cell to its left cell and counts itself in
// both: a conservative edge-to-cell increment as a flux update does it.
template <typename T>
void exchange(const T* weight, T* left, T* right) {
  // On a boundary edge left and right point at the same cell, so the weight cancels out there
  // while the count rises by 2. The body therefore has to use += and -= on memory and must not
  // cache either side.
  left[0] += weight[0];
  right[0] -= weight[0];
  left[1] += 1;
  right[1] += 1;
}

// Runs the exchange once under the given settings, with data declared afresh and sums starting at
// zero, so that runs can be compared with each other. The result holds two values per cell: the
// weight balance at 2 * c and the edge count at 2 * c + 1.
template <typename T>
std::vector<T> runExchange(MeshFixture& f, const std::vector<T>& weights, Backend backend, int threads, int partSize) {
  setBackend(backend);
  setThreadCount(threads);
  setPartSize(partSize);
  std::vector<T> sums(2 * f.mesh.cellCount, T(0));
  Dat* sum = declareDat(f.cells, 2, TypeName<T>::value, sizeof(T), sums.data(), "Sum");
  // declareDat takes a writable pointer. The cast does not lead to a write in the body, as the
  // argument has read access and the kernel takes it as const.
  Dat* weight = declareDat(f.edges, 1, TypeName<T>::value, sizeof(T), const_cast<T*>(weights.data()), "Weight");
  parLoop("Exchange", f.edges, body<exchange<T>>, argDat(weight, Access::Read),
          argDat(sum, 0, f.edgeCell, Access::Inc), argDat(sum, 1, f.edgeCell, Access::Inc));
  return sums;
}

// Integer sums must match the sequential run exactly, because their order cannot matter. Real sums
// are compared with a tolerance, because colouring changes the order of the additions and so the
// rounding.
TEST_F(ParLoopTest, EdgeToCellIncrementsAgreeBetweenBackends) {
  std::vector<int> intWeights(mesh.edgeCount);
  std::vector<double> realWeights(mesh.edgeCount);
  for (int e = 0; e < mesh.edgeCount; ++e) {
    // The integer weights run from -6 to 6, so a lost or doubled increment shows in either
    // direction. The real ones mix small fractions with steps of 1000: edge 0 has 1/3 and edge 4
    // has 1/7 + 4000.
    intWeights[e] = e % 13 - 6;
    realWeights[e] = 1.0 / (e + 3) + 1e3 * (e % 5);
  }
  const std::vector<int> intReference = runExchange(*this, intWeights, Backend::Sequential, 1, 0);
  const std::vector<double> realReference = runExchange(*this, realWeights, Backend::Sequential, 1, 0);
  // Boundary edges name their cell twice.
  for (int c = 0; c < mesh.cellCount; ++c) {
    // Each cell starts from its three edges and gains one for each of them on the boundary, so a
    // cell with one boundary edge expects 4.
    int count = 3;
    for (int k = 0; k < 3; ++k) count += mesh.isBoundary(mesh.cellEdges[3 * c + k]);
    ASSERT_EQ(intReference[2 * c + 1], count);
  }

  struct Case { int threads; int partSize; };
  // Part size 1 puts every edge in a block of its own, and 5 gives small blocks; both are run on
  // more threads than the default 4.
  for (const Case& run : {Case{1, 0}, Case{4, 0}, Case{7, 5}, Case{16, 1}}) {
    SCOPED_TRACE(::testing::Message() << run.threads << " threads, part size " << run.partSize);
    EXPECT_EQ(runExchange(*this, intWeights, Backend::OpenMP, run.threads, run.partSize), intReference);
    const std::vector<double> real = runExchange(*this, realWeights, Backend::OpenMP, run.threads, run.partSize);
    // The bound is relative for large sums and absolute near zero: 1e-9 for a reference of 0,
    // about 4e-6 for one of 4000.
    for (std::size_t i = 0; i < real.size(); ++i) ASSERT_NEAR(real[i], realReference[i], 1e-9 * (1 + std::abs(realReference[i])));
  }
}

// The body reads all four results before it writes them, so it relies on being handed started
// values, be they the caller's own or a partial result.
template <typename Real>
void extremes(const Real* value, Real* minimum, Real* maximum, Real* total, int* count) {
  *minimum = std::min(*minimum, value[0]);
  *maximum = std::max(*maximum, value[0]);
  *total += value[0];
  *count += 1;
}

// The caller's value must enter each reduction exactly once. If five threads each began their
// partial sum at the caller's 10, the total would be 40 too high; if the start were dropped, it
// would be 10 too low.
TEST_F(ParLoopTest, ReductionsCombineWithTheGlobalsInitialValue) {
  std::vector<double> values(mesh.cellCount);
  std::iota(values.begin(), values.end(), -100.0);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  const double sum = std::accumulate(values.begin(), values.end(), 0.0);
  // A start of -1e9 lies below every value and has to survive as the minimum, while 1e9 has to
  // survive as the maximum. With a start of 0 the minimum must come from the data, as -100.
  struct Case { Backend backend; int threads; double start; };
  for (const Case& run : {Case{Backend::Sequential, 1, 0.0}, Case{Backend::OpenMP, 1, 0.0}, Case{Backend::OpenMP, 5, 0.0},
                          Case{Backend::OpenMP, 15, -1e9}, Case{Backend::OpenMP, 3, 1e9}}) {
    setBackend(run.backend);
    setThreadCount(run.threads);
    double minimum = run.start, maximum = run.start, total = 10.0;
    int count = 2;
    parLoop("Extremes", cells, body<extremes<double>>, argDat(value, Access::Read), argGbl(&minimum, 1, Access::Min),
            argGbl(&maximum, 1, Access::Max), argGbl(&total, 1, Access::Inc), argGbl(&count, 1, Access::Inc));
    SCOPED_TRACE(run.threads);
    EXPECT_EQ(minimum, std::min(run.start, -100.0));
    EXPECT_EQ(maximum, std::max(run.start, values.back()));
    // The values are whole numbers, so the sum is exact in any order and needs no wider tolerance.
    EXPECT_DOUBLE_EQ(total, 10.0 + sum);
    EXPECT_EQ(count, 2 + mesh.cellCount);
  }
}

template <typename Real>
void addUp(const Real* value, Real* total) {
  *total += value[0];
}

// Sums over a direct loop of 100 000 values of many magnitudes, and over an indirect loop in
// blocks of 16, come out bitwise the same on 1, 3 and 15 threads: they are combined item by
// item in a fixed order, whichever thread took an item.
TEST_F(ParLoopTest, SumsDoNotDependOnTheThreadCount) {
  Set* many = declareSet(100000, "Many");
  std::vector<double> values(100000);
  // Signs alternate and magnitudes vary widely (item 0 is 1, item 1 is -3.1 / 2 = -1.55), so a
  // different order of addition would very likely change the last bits.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::pow(-3.1, static_cast<double>(i % 23)) / (i + 1);
  Dat* value = declareDat(many, 1, "double", 8, values.data(), "Values");
  // Takes the first edgeCount values, which requires the mesh to have no more than 100000 edges.
  std::vector<double> edgeValues(values.begin(), values.begin() + mesh.edgeCount);
  Dat* edgeValue = declareDat(edges, 1, "double", 8, edgeValues.data(), "EdgeValues");
  std::vector<double> cellValues(mesh.cellCount, 0.0);
  Dat* cellValue = declareDat(cells, 1, "double", 8, cellValues.data(), "CellValues");
  setPartSize(16);
  std::vector<double> direct, indirect;
  for (int threads : {1, 3, 15}) {
    setThreadCount(threads);
    double total = 0.0, edgeTotal = 0.0;
    parLoop("AddUp", many, body<addUp<double>>, argDat(value, Access::Read), argGbl(&total, 1, Access::Inc));
    // The body only reads c[0], yet ReadWrite access through the map declares a conflict between
    // edges that share a cell, so the loop has to be ordered as a writing one. The cell values
    // stay 0 and add nothing to the sum.
    parLoop("AddUpEdges", edges, [](const double* v, double* c, double* sum) { *sum += v[0] + c[0]; },
            argDat(edgeValue, Access::Read), argDat(cellValue, 0, edgeCell, Access::ReadWrite),
            argGbl(&edgeTotal, 1, Access::Inc));
    direct.push_back(total);
    indirect.push_back(edgeTotal);
  }
  // Plain equality is intended: EXPECT_DOUBLE_EQ accepts a few units in the last place and would
  // hide a dependence on the thread count.
  EXPECT_EQ(direct[0], direct[1]);
  EXPECT_EQ(direct[0], direct[2]);
  EXPECT_EQ(indirect[0], indirect[1]);
  EXPECT_EQ(indirect[0], indirect[2]);
}

template <typename Real>
void smallestNeighbour(const Real* left, const Real* right, Real* smallest) {
  *smallest = std::min({*smallest, left[0], right[0]});
}

// A single cell holds -3 and the rest 5, so the minimum is right only if the edges of that one
// cell are visited and their partial result reaches the global. The start of 1e12 is above all
// values and cannot be the answer.
TEST_F(ParLoopTest, ReductionsWorkInIndirectLoops) {
  std::vector<double> values(mesh.cellCount, 5.0);
  values[mesh.cellCount / 2] = -3.0;
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  for (const Backend backend : {Backend::Sequential, Backend::OpenMP}) {
    setBackend(backend);
    double smallest = 1e12;
    parLoop("Smallest", edges, body<smallestNeighbour<double>>, argDat(value, 0, edgeCell, Access::Read),
            argDat(value, 1, edgeCell, Access::Read), argGbl(&smallest, 1, Access::Min));
    EXPECT_EQ(smallest, -3.0);
  }
}

TEST_F(ParLoopTest, AnOptionalArgumentWhoseFlagIsZeroIsNeverTouched) {
  std::vector<double> values(mesh.cellCount, 1.0), guarded(mesh.cellCount, 7.0);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  Dat* optional = declareDat(cells, 1, "double", 8, guarded.data(), "Optional");
  for (const Backend backend : {Backend::Sequential, Backend::OpenMP}) {
    setBackend(backend);
    int nullSeen = 0;
    // With the flag at 0 all three forms must arrive as null: the direct pointer, the mapped
    // pointer, and the vector itself rather than a vector of null pointers. The mapped one is
    // given no Dat at all, which is accepted only because it is not in use.
    auto kernel = [&nullSeen](const double* v, double* direct, double* mapped, double* const* vector) {
      if (!direct && !mapped && !vector) ++nullSeen;  // races are harmless: only the count is read
      else direct[0] = mapped[0] = vector[0][0] = v[0];
    };
    // One thread keeps the plain ++nullSeen exact, since the count is compared with the number of
    // cells.
    setThreadCount(1);
    parLoop("Optional", cells, kernel, argDat(value, Access::Read), argOptDat(0, optional, Access::Write),
            argOptDat(0, nullptr, 0, cellEdge, Access::Write), argOptDat(0, optional, -3, cellEdge, Access::Write));
    EXPECT_EQ(nullSeen, mesh.cellCount);
    EXPECT_TRUE(std::all_of(guarded.begin(), guarded.end(), [](double v) { return v == 7.0; }));
    // Not counted in the transfer: only the read values move.
    EXPECT_DOUBLE_EQ(findKernelRecord("Optional")->transferUsed, (backend == Backend::Sequential ? 1 : 2) * mesh.cellCount * 8.0);
  }
}

TEST_F(ParLoopTest, ASetOfSizeZeroCallsNoBodyButCountsTheCall) {
  Set* empty = declareSet(0, "Empty");
  // A map from an empty set has no entries, so it can be declared with null data.
  Map* emptyToCell = declareMap(empty, cells, 2, nullptr, "EmptyCell");
  Dat* values = declareDat(cells, 1, "double", 8, std::vector<double>(mesh.cellCount).data(), "Value");
  double total = 4.0;
  int calls = 0;
  for (const Backend backend : {Backend::Sequential, Backend::OpenMP}) {
    setBackend(backend);
    parLoop("Nothing", empty, [&calls](const double*, double* sum) { ++calls; *sum += 1; },
            argDat(values, 0, emptyToCell, Access::Read), argGbl(&total, 1, Access::Inc));
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(total, 4.0);
  // One call is counted per backend, and no plan is built although the loop goes through a map.
  EXPECT_EQ(findKernelRecord("Nothing")->count, 2);
  EXPECT_EQ(plansBuilt(), 0);
}

// An anchor map sends every element to element 0 of its target: the body receives the start of
// the whole target array and indexes it itself, as the particle kernels index the cell arrays by
// a particle's cell. Read through it the loop runs in parallel; written through it, every block
// touches element 0, so the blocks run one after another and no two bodies write at once.
TEST_F(ParLoopTest, AnAnchorMapHandsTheBodyTheStartOfTheWholeTargetArray) {
  const int cellCount = mesh.cellCount;
  std::vector<double> cellValues(cellCount);
  std::iota(cellValues.begin(), cellValues.end(), 0.0);
  std::vector<int> anchors(mesh.edgeCount, 0);
  // A body receives pointers and no element index, so each edge carries its own number as data.
  std::vector<double> edgeNumbers(mesh.edgeCount), picked(mesh.edgeCount);
  std::iota(edgeNumbers.begin(), edgeNumbers.end(), 0.0);
  Map* anchor = declareMap(edges, cells, 1, anchors.data(), "EdgeAnchor");
  Dat* cellValue = declareDat(cells, 1, "double", 8, cellValues.data(), "CellValue");
  Dat* edgeNumber = declareDat(edges, 1, "double", 8, edgeNumbers.data(), "EdgeNumber");
  Dat* pick = declareDat(edges, 1, "double", 8, picked.data(), "Picked");
  for (const Backend backend : {Backend::Sequential, Backend::OpenMP}) {
    SCOPED_TRACE(backend == Backend::Sequential ? "sequential" : "OpenMP");
    setBackend(backend);
    // The sequential pass has added thousands to the cells, so the values are put back to c before
    // the next backend reads them.
    std::iota(cellValues.begin(), cellValues.end(), 0.0);
    parLoop("AnchorRead", edges,
            [cellCount](const double* number, const double* all, double* out) {
              out[0] = all[(static_cast<int>(number[0]) * 7) % cellCount];
            },
            argDat(edgeNumber, Access::Read), argDat(cellValue, 0, anchor, Access::Read), argDat(pick, Access::Write));
    // Cell c holds the value c, so the picked value is the index that was read: edge 5 picks 35 if
    // there are more than 35 cells.
    for (int e = 0; e < mesh.edgeCount; ++e) ASSERT_EQ(picked[e], (e * 7) % cellCount) << "edge " << e;

    // Many edges add to one cell through the shared pointer. If two bodies ran at once, an update
    // could be lost and a cell would end up 1000 short.
    parLoop("AnchorWrite", edges,
            [cellCount](const double* number, double* all) { all[static_cast<int>(number[0]) % cellCount] += 1000.0; },
            argDat(edgeNumber, Access::Read), argDat(cellValue, 0, anchor, Access::ReadWrite));
    for (int c = 0; c < cellCount; ++c) {
      // Counts the edges whose number leaves remainder c: 10 edges on 4 cells would give 3, 3, 2
      // and 2.
      const int writers = mesh.edgeCount / cellCount + (c < mesh.edgeCount % cellCount ? 1 : 0);
      ASSERT_EQ(cellValues[c], c + 1000.0 * writers) << "cell " << c;
    }
  }
}

template <typename Real>
void gatherEdges(const Real* const* edgeValues, Real* sum) {
  // The weights 1, 10 and 100 make the order of the map entries visible: edges 1, 2, 3 give 321,
  // while 2, 1, 3 give 312.
  sum[0] = edgeValues[0][0] + 10 * edgeValues[1][0] + 100 * edgeValues[2][0];
}

TEST_F(ParLoopTest, VectorArgumentsHandEveryMapEntryToTheBody) {
  std::vector<double> edgeValues(mesh.edgeCount), sums(mesh.cellCount);
  std::iota(edgeValues.begin(), edgeValues.end(), 0.0);
  Dat* edgeValue = declareDat(edges, 1, "double", 8, edgeValues.data(), "EdgeValue");
  Dat* sum = declareDat(cells, 1, "double", 8, sums.data(), "Sum");
  for (const Backend backend : {Backend::Sequential, Backend::OpenMP}) {
    setBackend(backend);
    // Resets the sums so that results left by the previous backend cannot pass for this one's.
    std::fill(sums.begin(), sums.end(), -1.0);
    parLoop("Gather", cells, body<gatherEdges<double>>, argDat(edgeValue, -3, cellEdge, Access::Read), argDat(sum, Access::Write));
    for (int c = 0; c < mesh.cellCount; ++c) {
      const int* e = &mesh.cellEdges[3 * c];
      ASSERT_EQ(sums[c], e[0] + 10.0 * e[1] + 100.0 * e[2]) << "cell " << c;
    }
  }
}

TEST_F(ParLoopTest, ArgumentsThatDoNotFitTheLoopAreRefused) {
  std::vector<double> cellValues(mesh.cellCount), edgeValues(mesh.edgeCount);
  std::vector<int> flags(mesh.cellCount);
  Dat* cellValue = declareDat(cells, 1, "double", 8, cellValues.data(), "CellValue");
  Dat* edgeValue = declareDat(edges, 1, "double", 8, edgeValues.data(), "EdgeValue");
  Dat* flag = declareDat(cells, 1, "int", 4, flags.data(), "Flag");
  double global = 0.0;
  const double constant = 1.0;
  // The three kernels differ only in their parameter: a read value, a written value and a vector
  // of pointers. The checks compare this type with the argument, so the choice of kernel is part
  // of each case.
  auto one = [](const double*) {};
  auto written = [](double*) {};
  auto vector = [](const double* const*) {};
  // A loop over set of the kernel with the argument, run when the case is checked.
  auto loop = [](Set* set, auto kernel, auto arg) -> std::function<void()> {
    // Captures by copy, because the returned function runs later, after the parameters of this
    // call are gone.
    return [=] { parLoop("Bad", set, kernel, arg); };
  };
  struct Case { std::function<void()> run; const char* message; };
  // Each row breaks one rule. For EdgeCell of arity 2, entries 0 and 1 name one cell and -2 asks
  // for the vector, so 2 and -3 are refused; -2 with a plain kernel, or 0 with a vector kernel,
  // fails on the parameter type.
  const Case cases[] = {
      {loop(cells, one, argDat(flag, Access::Read)), "(data 'Flag'): int values, the kernel expects double."},
      {loop(cells, one, argDat(edgeValue, Access::Read)), "lives on set 'Edges', the loop runs over 'Cells'."},
      {loop(edges, one, argDat(edgeValue, 0, edgeCell, Access::Read)), "map 'EdgeCell' leads to set 'Cells', the data lives on 'Edges'."},
      {loop(cells, one, argDat(cellValue, 0, edgeCell, Access::Read)), "map 'EdgeCell' starts from set 'Edges', the loop runs over 'Cells'."},
      {loop(edges, one, argDat(cellValue, 2, edgeCell, Access::Read)), "map entry 2 does not fit map 'EdgeCell' of arity 2."},
      {loop(edges, vector, argDat(cellValue, -3, edgeCell, Access::Read)), "map entry -3 does not fit map 'EdgeCell' of arity 2."},
      {loop(edges, one, argDat(cellValue, -2, edgeCell, Access::Read)), "a vector argument (map entry -arity) needs a kernel parameter of pointers."},
      {loop(edges, vector, argDat(cellValue, 0, edgeCell, Access::Read)), "the kernel expects a vector of pointers (map entry -arity)."},
      {loop(cells, one, argDat(cellValue, 0, nullptr, Access::Read)), "map entry 0 given without a map."},
      {loop(cells, written, argDat(cellValue, Access::Min)), "minimum access is for globals only."},
      {loop(cells, one, argDat(nullptr, Access::Read)), "no data array is declared for it."},
      {loop(cells, written, argGbl(&global, 1, Access::Write)), "a global is read or reduced, not given write access."},
      {loop(cells, written, argGbl(&constant, 1, Access::Inc)), "a reduction needs a writable value."},
      {loop(cells, written, argGbl(&global, 65, Access::Max)), "dimension 65 is outside 1 .. 64."},
      {loop(cells, one, argGbl(flags.data(), 1, Access::Read)), "(global): int value, the kernel expects double."},
  };
  for (const Case& c : cases) {
    const std::string error = korv::testing::failureReport([&] { c.run(); });
    EXPECT_NE(error.find(" -> Loop 'Bad', argument 1 "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The name Bad is used by these cases alone, so a record under it would mean that a loop got
  // past its argument checks.
  EXPECT_EQ(findKernelRecord("Bad"), nullptr) << "a refused loop runs nothing";
}

TEST_F(ParLoopTest, DiagnosticsLinesFollowTheLevel) {
  std::vector<double> values(mesh.cellCount);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  auto direct = [](double*) {};
  auto indirect = [](const double*) {};
  struct Case { int level; const char* expected; };
  // Level 2 prints nothing per loop, while level 3 prints on every call, repeats included. Lines
  // for direct loops have no line break and run on; the one for the indirect loop ends with it.
  // The second name of LoopName is the one printed.
  for (const Case& c : {Case{2, ""},
                        Case{3, " kernel routine w/o indirection:  kernel_A kernel routine w/o indirection:  kernel_A"
                                " kernel routine with indirection: kernel_B\n"}}) {
    ::testing::internal::CaptureStdout();
    // The start message appears at both levels, so it is captured apart to keep the exact
    // comparison of the loop output free of it.
    init(c.level);
    const std::string start = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(start.find("parallel loops"), std::string::npos);
    ::testing::internal::CaptureStdout();
    parLoop(LoopName("A", "kernel_A"), cells, direct, argDat(value, Access::Write));
    parLoop(LoopName("A", "kernel_A"), cells, direct, argDat(value, Access::Write));
    parLoop(LoopName("B", "kernel_B"), edges, indirect, argDat(value, 1, edgeCell, Access::Read));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
  }
}

TEST_F(ParLoopTest, TimingOutputListsEveryLoopThatRan) {
  std::vector<double> values(mesh.cellCount);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  parLoop("Fill", cells, [](double* v) { v[0] = 1; }, argDat(value, Access::Write));
  // This lambda has a different type from the one above, but records go by loop name, so both
  // calls land in one.
  parLoop("Fill", cells, [](double* v) { v[0] = 1; }, argDat(value, Access::Write));
  const KernelRecord* fill = findKernelRecord("Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->count, 2);
  // A written value counts twice in the transfer, where a read one counts once. Two calls on 100
  // cells would give 2 * 2 * 8 * 100 = 3200 bytes.
  EXPECT_DOUBLE_EQ(fill->transferUsed, 2 * 2 * 8.0 * mesh.cellCount);
  std::ostringstream table;
  timingOutput(table);
  EXPECT_NE(table.str().find("Fill"), std::string::npos);
  EXPECT_NE(table.str().find(" 2 "), std::string::npos);
}

}  // namespace
}  // namespace parloop::testing

namespace parloop::testing {
namespace {

// The recording mirror stands in for a device, so the order and number of downloads can be checked
// by name.
TEST_F(ParLoopTest, HostLoopsFetchDeviceNewerDataAndMarkWhatTheyWrite) {
  std::vector<double> a(mesh.cellCount), b(mesh.cellCount), unused(mesh.cellCount);
  Dat* read = declareDat(cells, 1, "double", 8, a.data(), "Read");
  Dat* written = declareDat(cells, 1, "double", 8, b.data(), "Written");
  Dat* absent = declareDat(cells, 1, "double", 8, unused.data(), "Absent");
  RecordingMirror mirror;
  setDeviceMirror(&mirror);
  // Marks all three as newer on the device without any device loop having run, which forces the
  // host loop to decide what to fetch.
  for (Dat* dat : {read, written, absent}) dat->setCoherence(Coherence::DeviceNewer);
  parLoop("Copy", cells, [](const double* from, double* to, double*) { to[0] = from[0]; }, argDat(read, Access::Read),
          argDat(written, Access::Write), argOptDat(0, absent, Access::Write));
  // The mirror is a local object, so it is unregistered before it goes out of scope and before
  // TearDown runs.
  setDeviceMirror(nullptr);
  // Data with write access is downloaded too, before the loop runs. Afterwards the read set is in
  // step on both sides, while the written one is newer on the host.
  EXPECT_EQ(mirror.downloaded, (std::vector<std::string>{"Read", "Written"}));
  EXPECT_EQ(read->coherence(), Coherence::InStep);
  EXPECT_EQ(written->coherence(), Coherence::HostNewer);
  EXPECT_EQ(absent->coherence(), Coherence::DeviceNewer) << "an argument not in use is neither fetched nor marked";
}

}  // namespace
}  // namespace parloop::testing
