#include "h5io/QuietErrors.h"

namespace h5io {

QuietErrors::QuietErrors() {
  H5Eget_auto2(H5E_DEFAULT, &savedPrinter_, &savedData_);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

QuietErrors::~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, savedPrinter_, savedData_); }

}  // namespace h5io
