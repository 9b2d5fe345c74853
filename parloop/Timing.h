// Kernel records: calls, accumulated wall time and transfer estimates per loop name.
//
// Every parLoop call adds one call, its wall time and its transfer estimate to the record
// of its name. The used estimate counts each value a loop reaches once (a cell read by
// three edges counts once); the total estimate counts every argument access, as a loop
// without cache reuse would move it. timingOutput prints the table at the end of a run.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace parloop {

struct KernelRecord {
  std::string name;
  long long count = 0;
  double time = 0.0;           // seconds
  double transferUsed = 0.0;   // bytes
  double transferTotal = 0.0;  // bytes
};

// Records in the order of their first call.
const std::vector<KernelRecord>& kernelRecords();
// The record of a loop name, or null when it never ran.
const KernelRecord* findKernelRecord(std::string_view name);

// Prints one line per loop that ran: calls, time, and the used transfer rate in GB/s.
void timingOutput(std::ostream& out);

// Wall-clock seconds from a steady clock.
double wallTime();

}  // namespace parloop
