/*
 * Sets one process-wide signal disposition, which programs started through exec inherit.
 */
#include "FileSizeLimit.h"

#include <csignal>

namespace korv {

void letWritesFailAtTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace korv
