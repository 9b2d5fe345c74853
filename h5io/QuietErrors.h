// Keeps the HDF5 library silent for the lifetime of one object.
//
// Every h5io operation holds a QuietErrors while it calls the library: the automatic error
// printing of the default error stack is saved, switched off, and restored when the object goes,
// on the normal path and when an exception leaves the operation. Nested operations each restore
// the state they found, so the outermost one leaves the user's printer as it was.
#pragma once

#include <hdf5.h>

namespace h5io {

class QuietErrors {
public:
  QuietErrors();
  ~QuietErrors();
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

private:
  H5E_auto2_t savedPrinter_ = nullptr;
  void* savedData_ = nullptr;
};

}  // namespace h5io
