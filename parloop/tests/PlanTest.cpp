/*
 * Checks the plans that let a loop over edges update cells in parallel: edges are grouped into
 * blocks, and blocks into colours whose members must not touch the same cell. Most tests call
 * buildPlan directly and inspect the colours or the transfer figures, with a shared helper walking
 * colour, block and edge down to the cells reached. The last goes through parLoop instead and
 * counts how many plans get built.
 */
#include "MeshFixture.h"

#include <map>
#include <set>
#include <vector>

namespace parloop::testing {
namespace {

using PlanTest = MeshFixture;

// For every colour, no element of `dat` reached through `args` belongs to two blocks.
void expectNoSharedElements(const Plan& plan, const Arg& first, const Arg& second) {
  for (int c = 0; c < plan.colourCount; ++c) {
    // Starts empty for each colour, because blocks of different colours may share elements.
    std::map<int, int> owner;  // element -> block
    for (int k = plan.colourOffsets[c]; k < plan.colourOffsets[c + 1]; ++k) {
      const int block = plan.blockOrder[k];
      for (int n = plan.blockBegin(block); n < plan.blockEnd(block); ++n) {
        for (const Arg* arg : {&first, &second}) {
          // The table holds arity entries per edge, one edge after another: with arity 2, entry 1
          // of edge 5 is at 5 * 2 + 1 = 11.
          const int target = arg->map->table()[n * arg->map->arity() + arg->index];
          // emplace keeps an existing entry, so a repeated element yields the block that reached
          // it first; a repeat within that same block is allowed.
          const auto [it, fresh] = owner.emplace(target, block);
          ASSERT_TRUE(fresh || it->second == block)
              << "colour " << c << ": blocks " << it->second << " and " << block << " share element " << target;
        }
      }
    }
  }
}

TEST_F(PlanTest, BlocksOfOneColourNeverShareAnIncrementedElement) {
  std::vector<double> sums(2 * mesh.cellCount);
  Dat* sum = declareDat(cells, 2, "double", 8, sums.data(), "Sum");
  for (const int blockSize : {1, 7, 32, 256, 100000}) {
    const Arg args[] = {argDat(sum, 0, edgeCell, Access::Inc), argDat(sum, 1, edgeCell, Access::Inc)};
    const Plan plan = buildPlan(*edges, args, 2, blockSize);
    SCOPED_TRACE(blockSize);
    EXPECT_EQ(plan.colourOffsets.back(), plan.blockCount);
    // A block size that covers all edges leaves one block and so one colour; smaller sizes must
    // need at least two.
    EXPECT_GT(plan.colourCount, blockSize >= mesh.edgeCount ? 0 : 1);
    expectNoSharedElements(plan, args[0], args[1]);
    std::set<int> blocks(plan.blockOrder.begin(), plan.blockOrder.end());
    EXPECT_EQ(static_cast<int>(blocks.size()), plan.blockCount) << "every block exactly once";
  }
}

TEST_F(PlanTest, ReadsOfAnIndirectlyWrittenArrayAreColouredToo) {
  // A block that reads a cell through entry 1 must not run beside one that writes it
  // through entry 0.
  std::vector<double> values(mesh.cellCount);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  const Arg args[] = {argDat(value, 0, edgeCell, Access::ReadWrite), argDat(value, 1, edgeCell, Access::Read)};
  expectNoSharedElements(buildPlan(*edges, args, 2, 16), args[0], args[1]);
}

TEST_F(PlanTest, LoopsThatOnlyReadThroughMapsNeedOneColour) {
  std::vector<double> values(mesh.cellCount), fluxes(mesh.edgeCount);
  Dat* value = declareDat(cells, 1, "double", 8, values.data(), "Value");
  Dat* flux = declareDat(edges, 1, "double", 8, fluxes.data(), "Flux");
  const Arg args[] = {argDat(value, 0, edgeCell, Access::Read), argDat(value, 1, edgeCell, Access::Read),
                      argDat(flux, Access::Write)};
  const Plan plan = buildPlan(*edges, args, 3, 64);
  EXPECT_EQ(plan.colourCount, 1);
  // Used: the flux written and read, each cell value once, the map once.
  EXPECT_DOUBLE_EQ(plan.transferUsed, mesh.edgeCount * 8.0 * 2 + mesh.cellCount * 8.0 + mesh.edgeCount * 8.0);
  // 40 bytes per edge: 16 for the flux, 16 for two cell values, 8 for the map. A cell counts again
  // for every edge that reaches it, unlike in transferUsed.
  EXPECT_DOUBLE_EQ(plan.transferTotal, mesh.edgeCount * (8.0 * 2 + 8.0 * 2 + 8.0));
}

template <typename Real>
void addToCells(const Real* weight, Real* left, Real* right) {
  left[0] += weight[0];
  right[0] += weight[0];
}

TEST_F(PlanTest, PlansAreBuiltOnceAndReusedPerLoopAndSignature) {
  std::vector<double> sums(mesh.cellCount), weights(mesh.edgeCount, 1.0);
  Dat* sum = declareDat(cells, 1, "double", 8, sums.data(), "Sum");
  Dat* weight = declareDat(edges, 1, "double", 8, weights.data(), "Weight");
  auto run = [&](const char* name, auto access) {
    parLoop(name, edges, body<addToCells<double>>, argDat(weight, Access::Read),
            argDat(sum, 0, edgeCell, access), argDat(sum, 1, edgeCell, access));
  };
  setBackend(Backend::OpenMP);
  run("Add", Access::Inc);
  run("Add", Access::Inc);
  EXPECT_EQ(plansBuilt(), 1);
  run("Add", Access::ReadWrite);  // another signature under the same name
  run("Other", Access::Inc);      // another name
  run("Add", Access::ReadWrite);
  EXPECT_EQ(plansBuilt(), 3);
  // The record is kept by name alone, so both signatures add up: two Inc runs and two ReadWrite
  // runs.
  EXPECT_EQ(findKernelRecord("Add")->count, 4);
}

}  // namespace
}  // namespace parloop::testing
