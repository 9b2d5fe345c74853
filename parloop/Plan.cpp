/*
 * Turns a loop's arguments into a block schedule and transfer estimates, and caches the result.
 * findPlan searches the loop's cached plans by signature; on a miss buildPlan cuts the set into
 * blocks, colourBlocks gives each block a colour, and a counting sort lists the blocks colour by
 * colour. The two estimates share mapBytes and valueBytes and differ in how they count values
 * reached through maps. The cache lives in the process-wide State, so returned references end when
 * the plans are cleared there.
 */
#include "parloop/Plan.h"

#include "parloop/Runtime.h"
#include "parloop/detail/State.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace parloop {

namespace {

// One way a block reaches the elements of a shared data array: its own elements (no
// table) or entries [first, first + count) of a map.
struct Touch {
  std::vector<std::uint32_t>* colours;  // per element of the data array: colours touching it
  const int* table;
  int arity;
  int first;
  int count;
};

bool inUseData(const Arg& arg) { return arg.kind == Arg::Kind::Data && arg.inUse; }

// The index of a vector argument is not an entry number: it covers its map's entries from 0 on.
int firstEntry(const Arg& arg) { return arg.isVector() ? 0 : arg.index; }

// Data arrays that two blocks could share: written by the loop and reached through a map.
// Every access to them takes part in the colouring, reads too, so that no block reads an
// element that a concurrent block writes.
std::set<const Dat*> sharedWrittenData(const Arg* args, std::size_t count) {
  // Two sets are gathered because the writing and the mapped argument may differ: data written
  // directly by one argument and read through a map by another is shared too.
  std::set<const Dat*> written, mapped, shared;
  for (std::size_t i = 0; i < count; ++i) {
    if (!inUseData(args[i])) continue;
    if (isWritten(args[i].access)) written.insert(args[i].dat);
    if (args[i].isIndirect()) mapped.insert(args[i].dat);
  }
  for (const Dat* dat : written)
    if (mapped.count(dat)) shared.insert(dat);
  return shared;
}

// Greedy block colouring, 32 colours per pass: a block takes the lowest colour that no
// already coloured block touching one of its elements has.
std::vector<int> colourBlocks(const Plan& plan, const Arg* args, std::size_t count) {
  // Without shared data this result stands: every block has colour 0 and all may run at once.
  std::vector<int> colour(plan.blockCount, 0);
  const std::set<const Dat*> shared = sharedWrittenData(args, count);
  if (shared.empty()) return colour;

  std::map<const Dat*, std::vector<std::uint32_t>> masks;
  // Sized by the data's own set, not the loop's, because map entries index that set.
  for (const Dat* dat : shared) masks[dat].resize(dat->set().size());
  std::vector<Touch> touches;
  for (std::size_t i = 0; i < count; ++i) {
    const Arg& arg = args[i];
    if (!inUseData(arg) || !shared.count(arg.dat)) continue;
    touches.push_back(arg.isIndirect()
                          ? Touch{&masks[arg.dat], arg.map->table(), arg.map->arity(), firstEntry(arg), arg.entryCount()}
                          : Touch{&masks[arg.dat], nullptr, 1, 0, 1});
  }
  auto forEachElement = [&](int block, auto&& visit) {
    for (const Touch& t : touches) {
      for (int n = plan.blockBegin(block); n < plan.blockEnd(block); ++n) {
        for (int e = t.first; e < t.first + t.count; ++e) {
          // With arity 3, element 5 and entry 1 this reads table[16]. The cast widens the product
          // before it can overflow an int; without a table the element is its own target.
          const int target = t.table ? t.table[static_cast<std::ptrdiff_t>(n) * t.arity + e] : n;
          visit((*t.colours)[target]);
        }
      }
    }
  };

  std::fill(colour.begin(), colour.end(), -1);
  int remaining = plan.blockCount;
  // Bit c of a mask stands for colour base + c. Each pass ends with fewer uncoloured blocks, since
  // the first one it meets finds cleared masks and takes bit 0. Clearing loses nothing: colours of
  // earlier passes lie below base and cannot clash with new ones.
  for (int base = 0; remaining > 0; base += 32) {
    for (auto& entry : masks) std::fill(entry.second.begin(), entry.second.end(), 0u);
    for (int b = 0; b < plan.blockCount; ++b) {
      if (colour[b] >= 0) continue;
      std::uint32_t used = 0;
      forEachElement(b, [&](std::uint32_t& mask) { used |= mask; });
      if (used == ~0u) continue;  // all 32 colours of this pass taken: next pass
      // The skip above keeps ~used nonzero, which __builtin_ctz requires. If used is binary 1011,
      // the lowest free bit is 2 and the block gets base + 2.
      const int c = __builtin_ctz(~used);
      const std::uint32_t bit = 1u << c;
      forEachElement(b, [&](std::uint32_t& mask) { mask |= bit; });
      colour[b] = base + c;
      --remaining;
    }
  }
  return colour;
}

// Bytes of one element's values for one access: dimension 4 and element size 8 give 32, or 64 when
// written.
double valueBytes(const Arg& arg) {
  return static_cast<double>(arg.dat->dim()) * arg.dat->elementSize() * (isWritten(arg.access) ? 2.0 : 1.0);
}

double mapBytes(const Set& set, const Arg* args, std::size_t count) {
  // A set, so that a map shared by several arguments is counted once.
  std::set<const Map*> maps;
  for (std::size_t i = 0; i < count; ++i)
    if (inUseData(args[i]) && args[i].isIndirect()) maps.insert(args[i].map);
  double bytes = 0.0;
  for (const Map* map : maps) bytes += static_cast<double>(set.size()) * map->arity() * sizeof(int);
  return bytes;
}

// Used estimate of one call (see Timing.h): values reached through a map count once per
// distinct element.
double usedBytes(const Set& set, const Arg* args, std::size_t count) {
  double bytes = mapBytes(set, args, count);
  // Arguments reaching the same data through the same map are merged, since their entries can lead
  // to the same elements.
  std::map<std::pair<const Dat*, const Map*>, std::pair<std::set<int>, double>> groups;  // entries, bytes
  for (std::size_t i = 0; i < count; ++i) {
    const Arg& arg = args[i];
    if (!inUseData(arg)) continue;
    if (!arg.isIndirect()) {
      bytes += set.size() * valueBytes(arg);
      continue;
    }
    auto& group = groups[{arg.dat, arg.map}];
    for (int e = firstEntry(arg); e < firstEntry(arg) + arg.entryCount(); ++e) group.first.insert(e);
    // The largest rate wins: an element read by one argument and written by another counts once,
    // as written.
    group.second = std::max(group.second, valueBytes(arg));
  }
  for (const auto& [key, group] : groups) {
    const auto [dat, map] = key;
    std::vector<char> reached(dat->set().size(), 0);
    long long distinct = 0;
    for (long long e = 0; e < static_cast<long long>(set.size()); ++e) {
      for (const int entry : group.first) {
        char& mark = reached[map->table()[e * map->arity() + entry]];
        // Adds 1 at the first visit of an element. Rows (0,1) and (1,2) with entries 0 and 1 give
        // 3 distinct elements, where accessBytes counts 4 accesses.
        distinct += mark == 0;
        mark = 1;
      }
    }
    bytes += static_cast<double>(distinct) * group.second;
  }
  return bytes;
}

// Objects are identified by address and arguments by position. Arguments that are unused or not
// data are left out, so changing them does not cause a new plan; access is included because it
// affects both colours and estimates.
std::vector<std::intptr_t> signatureOf(const Set& set, const Arg* args, std::size_t count, int blockSize) {
  std::vector<std::intptr_t> signature{reinterpret_cast<std::intptr_t>(&set), blockSize};
  for (std::size_t i = 0; i < count; ++i) {
    if (!inUseData(args[i])) continue;
    signature.push_back(reinterpret_cast<std::intptr_t>(args[i].dat));
    signature.push_back(reinterpret_cast<std::intptr_t>(args[i].map));
    signature.push_back(args[i].index);
    signature.push_back(static_cast<std::intptr_t>(args[i].access));
  }
  return signature;
}

}  // namespace

double accessBytes(const Set& set, const Arg* args, std::size_t count) {
  double bytes = mapBytes(set, args, count);
  for (std::size_t i = 0; i < count; ++i)
    if (inUseData(args[i])) bytes += static_cast<double>(set.size()) * args[i].entryCount() * valueBytes(args[i]);
  return bytes;
}

Plan buildPlan(const Set& set, const Arg* args, std::size_t count, int blockSize) {
  Plan plan;
  plan.setSize = set.size();
  plan.blockSize = blockSize;
  // Rounds up: 1000 elements in blocks of 256 give 4 blocks, the last holding 232. An empty set
  // gives none. blockSize must be positive, and the three fields above must be set before
  // colourBlocks asks for block bounds.
  plan.blockCount = static_cast<int>((static_cast<long long>(set.size()) + blockSize - 1) / blockSize);

  const std::vector<int> colour = colourBlocks(plan, args, count);
  // An empty set has no largest colour to read; it gets 0 colours and the single offset 0.
  plan.colourCount = colour.empty() ? 0 : *std::max_element(colour.begin(), colour.end()) + 1;
  plan.colourOffsets.assign(plan.colourCount + 1, 0);
  // Counts go one slot up so that the running sum turns them into start offsets. Colours 0, 1, 0,
  // 2 give counts 0, 2, 1, 1, then offsets 0, 2, 3, 4 and block order 0, 2, 1, 3.
  for (const int c : colour) ++plan.colourOffsets[c + 1];
  for (int c = 0; c < plan.colourCount; ++c) plan.colourOffsets[c + 1] += plan.colourOffsets[c];
  plan.blockOrder.resize(plan.blockCount);
  std::vector<int> next(plan.colourOffsets.begin(), plan.colourOffsets.end() - 1);
  for (int b = 0; b < plan.blockCount; ++b) plan.blockOrder[next[colour[b]]++] = b;

  plan.transferUsed = usedBytes(set, args, count);
  plan.transferTotal = accessBytes(set, args, count);
  return plan;
}

const Plan& findPlan(std::string_view name, const Set& set, const Arg* args, std::size_t count, int blockSize) {
  detail::State& s = detail::state();
  auto found = s.plans.find(name);
  if (found == s.plans.end()) found = s.plans.emplace(std::string(name), std::deque<detail::CachedPlan>{}).first;
  std::vector<std::intptr_t> signature = signatureOf(set, args, count, blockSize);
  for (const detail::CachedPlan& cached : found->second)
    if (cached.signature == signature) return cached.plan;
  ++s.plansBuilt;
  // Adding at the end of a deque leaves references to its other elements valid, so plans returned
  // earlier for this loop stay usable.
  found->second.push_back({std::move(signature), buildPlan(set, args, count, blockSize)});
  return found->second.back().plan;
}

long long plansBuilt() { return detail::state().plansBuilt; }

}  // namespace parloop
