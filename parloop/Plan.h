// Execution plans of indirect loops: blocks of consecutive elements and their colours.
//
// A plan splits the loop's set into blocks of blockSize consecutive elements and colours
// the blocks so that two blocks of one colour never touch the same element of a data array
// that the loop writes and reaches through a map (the only data two blocks can share).
// The OpenMP backend runs the colours one after another and the blocks of one colour
// concurrently, each block's elements in order on one thread, so indirect writes and
// increments need no atomics. The device backend plans with blocks of one element and runs
// one thread per element, colour by colour. Plans are built on a loop's first call and kept
// per loop name, argument signature and block size until parloop::exit.
#pragma once

#include "parloop/Arg.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace parloop {

struct Plan {
  int setSize = 0;
  int blockSize = 0;
  int blockCount = 0;
  int colourCount = 0;
  std::vector<int> colourOffsets;  // colourCount + 1 offsets into blockOrder
  std::vector<int> blockOrder;     // block numbers, colour by colour, ascending within one
  double transferUsed = 0.0;       // bytes per call, each reached value once
  double transferTotal = 0.0;      // bytes per call, every access counted

  int blockBegin(int block) const { return block * blockSize; }
  int blockEnd(int block) const {
    const long long end = static_cast<long long>(block + 1) * blockSize;
    return end < setSize ? static_cast<int>(end) : setSize;
  }
};

// Bytes one call moves when every argument access is counted: per data argument in use,
// set size x map entries x values x element size (twice when written), plus every map
// used read once.
double accessBytes(const Set& set, const Arg* args, std::size_t count);

// Builds the plan of a loop over `set` with `args` (vector arguments not yet expanded).
Plan buildPlan(const Set& set, const Arg* args, std::size_t count, int blockSize);

// The cached plan of loop `name` with this set, signature and block size; built on first use.
const Plan& findPlan(std::string_view name, const Set& set, const Arg* args, std::size_t count, int blockSize);

// Number of plans built since the runtime started (a cache hit builds none).
long long plansBuilt();

}  // namespace parloop
