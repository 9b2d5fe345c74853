// Carries an exception out of an OpenMP parallel region. An exception must not leave a region
// (the runtime would end the process), so every iteration that can fail runs its body through
// `guard`, and `rethrow`, called after the region on the thread that opened it, raises what the
// first failing iteration threw. Once an iteration failed the others skip their bodies: the
// step they belong to is over.
//
//   Korvella::RegionFailure failure;
//   #pragma omp parallel for
//   for (int i = 0; i < n; ++i) failure.guard([&] { element(i).update(dt); });
//   failure.rethrow();
#pragma once

#include <atomic>
#include <exception>

namespace Korvella {

class RegionFailure {
public:
  template <typename Body>
  void guard(Body&& body) noexcept {
    if (failed_.load(std::memory_order_relaxed)) return;
    try {
      body();
    } catch (...) {
      keep(std::current_exception());
    }
  }

  // Whether a body threw; read after a barrier, every thread of the region sees the same.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }

  // Raises the first kept exception; returns when every body succeeded.
  void rethrow() {
    if (first_) std::rethrow_exception(first_);
  }

private:
  void keep(std::exception_ptr failure) noexcept {
#pragma omp critical(KorvellaRegionFailure)
    if (!first_) first_ = failure;
    failed_.store(true, std::memory_order_relaxed);
  }

  std::atomic<bool> failed_{false};
  std::exception_ptr first_;
};

}  // namespace Korvella
