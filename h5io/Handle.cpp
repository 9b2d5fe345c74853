#include "h5io/Handle.h"

#include "h5io/QuietErrors.h"

#include <utility>

namespace h5io {

Handle::Handle(const Handle& other) : id_(other.id_) {
  if (valid()) {
    QuietErrors quiet;
    H5Iinc_ref(id_);
  }
}

Handle::Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)) {}

Handle& Handle::operator=(Handle other) noexcept {
  std::swap(id_, other.id_);
  return *this;
}

Handle::~Handle() {
  if (!valid()) return;
  QuietErrors quiet;
  if (H5Iis_valid(id_) > 0) H5Idec_ref(id_);
}

}  // namespace h5io
