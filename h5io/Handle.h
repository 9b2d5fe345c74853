// Handle: shared ownership of one HDF5 identifier (file, group, dataset, dataspace, datatype,
// attribute or property list).
//
// Copies share the identifier through the library's reference count; the last copy releases it.
// An invalid identifier (a failed library call returns a negative one) is held as "empty" and
// never released, so a handle can be built straight from a call and tested with valid(). A
// dataset or file whose last copy goes is flushed first; one whose data cannot reach the disk is
// left open rather than closed (the library cannot close it cleanly).
#pragma once

#include <hdf5.h>

namespace h5io {

class Handle {
public:
  Handle() = default;
  explicit Handle(hid_t id) : id_(id) {}
  Handle(const Handle& other);
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle other) noexcept;
  ~Handle();

  hid_t id() const { return id_; }
  bool valid() const { return id_ >= 0; }

private:
  hid_t id_ = H5I_INVALID_HID;
};

}  // namespace h5io
