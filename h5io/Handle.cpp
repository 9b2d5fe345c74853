#include "h5io/Handle.h"

#include "h5io/CommitDriver.h"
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

namespace {

// Whether the last release of the identifier would close an object whose close then fails: a
// dataset or file whose data cannot reach the disk (disk full). HDF5 frees such an object and
// keeps its identifier, which every later walk over the open objects (a flush, the CGNS
// library's close of its own files) then reads as freed memory; so such an object is flushed
// first, and one that cannot be is never released (the system closes it with the process).
// A file's flush is the committing one its close would make: the driver's flushes outside a
// commit write nothing, so they succeed where the close's commit fails (a file whose earlier
// flush failed).
bool closeWouldFail(hid_t id) {
  if (H5Iget_ref(id) != 1) return false;
  switch (H5Iget_type(id)) {
    case H5I_DATASET:
      return H5Dflush(id) < 0;
    case H5I_FILE: {
      const detail::CommitRequest request;
      return H5Fflush(id, H5F_SCOPE_LOCAL) < 0;
    }
    default:
      return false;
  }
}

}  // namespace

Handle::~Handle() {
  if (!valid()) return;
  QuietErrors quiet;
  if (H5Iis_valid(id_) > 0 && !closeWouldFail(id_)) H5Idec_ref(id_);
}

}  // namespace h5io
