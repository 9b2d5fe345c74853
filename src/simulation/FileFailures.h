// How the driver reports a failed file access: every operation that reads or writes an HDF5
// file turns an h5io failure into one line with its own context ("Initializing the simulation
// failed: " followed by the h5io text) and KorvException. A context that names the file
// (namedFile) is followed by the h5io text without a second naming of it
// (h5io::textAfterNaming). Other exceptions pass unchanged.
#pragma once

#include "KorvException.h"
#include "h5io/Exceptions.h"

#include <string>
#include <utility>

namespace simulation {

template <typename Step>
decltype(auto) withFileContext(const std::string& context, const std::string& namedFile, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const h5io::Exception& failure) {
    korv::fail(context + h5io::textAfterNaming(failure, namedFile));
  }
}

template <typename Step>
decltype(auto) withFileContext(const std::string& context, Step&& step) {
  return withFileContext(context, std::string(), std::forward<Step>(step));
}

inline constexpr const char* initializingFailed = "Initializing the simulation failed: ";

}  // namespace simulation
