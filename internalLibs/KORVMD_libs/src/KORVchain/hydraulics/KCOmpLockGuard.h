// OmpLockGuard: holds an OpenMP lock for the scope (the edge locks of the river chain's
// outflow limiting, taken lower edge index first).
#pragma once

#include <omp.h>

namespace KorvChain {

class OmpLockGuard {
public:
  explicit OmpLockGuard(omp_lock_t& lock) : lock_(lock) { omp_set_lock(&lock_); }
  ~OmpLockGuard() { omp_unset_lock(&lock_); }
  OmpLockGuard(const OmpLockGuard&) = delete;
  OmpLockGuard& operator=(const OmpLockGuard&) = delete;

private:
  omp_lock_t& lock_;
};

}  // namespace KorvChain
