#include "h5io/QuietErrors.h"

#include "h5io/CommitDriver.h"

namespace h5io {

namespace {

// How many QuietErrors this thread holds: the outermost begins an operation of the layer.
thread_local int held = 0;

}  // namespace

QuietErrors::QuietErrors() {
  if (held++ == 0) detail::clearRefusal();
  H5Eget_auto2(H5E_DEFAULT, &savedPrinter_, &savedData_);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

QuietErrors::~QuietErrors() {
  H5Eset_auto2(H5E_DEFAULT, savedPrinter_, savedData_);
  --held;
}

}  // namespace h5io
