/*
 * Keeps one record per loop name and prints them as a table. Records sit in a vector in order of
 * creation, and an index maps each name to its position, so both must grow together. Times and
 * bytes are accumulated by the callers of record.
 */
#include "parloop/Timing.h"

#include "parloop/detail/State.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace parloop {

namespace detail {

KernelRecord& record(std::string_view name) {
  State& s = state();
  const auto found = s.recordIndex.find(name);
  if (found != s.recordIndex.end()) return s.records[found->second];
  // The size before the append is the new record's position. The append may move the vector, so a
  // returned reference must not be kept across the creation of another record.
  s.recordIndex.emplace(std::string(name), s.records.size());
  KernelRecord& created = s.records.emplace_back();
  created.name = std::string(name);
  return created;
}

}  // namespace detail

const std::vector<KernelRecord>& kernelRecords() { return detail::state().records; }

const KernelRecord* findKernelRecord(std::string_view name) {
  const detail::State& s = detail::state();
  const auto found = s.recordIndex.find(name);
  return found == s.recordIndex.end() ? nullptr : &s.records[found->second];
}

void timingOutput(std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "  %-40s %10s %12s %10s\n", "parallel loop", "calls", "time [s]", "GB/s");
  out << line;
  double total = 0.0;
  for (const KernelRecord& r : kernelRecords()) {
    // Guards against division by zero; 4e9 bytes in 2 seconds print as 2.00.
    const double rate = r.time > 0.0 ? r.transferUsed / r.time * 1e-9 : 0.0;
    std::snprintf(line, sizeof line, "  %-40s %10lld %12.4f %10.2f\n", r.name.c_str(), r.count, r.time, rate);
    out << line;
    total += r.time;
  }
  std::snprintf(line, sizeof line, "  %-40s %10s %12.4f\n", "total", "", total);
  out << line;
}

double wallTime() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace parloop
