// The restart file of an INITIAL block of the plane that continues an earlier run (hydraulics,
// morphology, suspended load): the file, resolved against the settings' working directory,
// must open, and the restart time is settled against the times it stores (KORVcore's
// settleRestartTime: a negative time becomes the largest stored one).
#pragma once

#include <string>

namespace KORVparse {

// The error text; empty when the file opens and the time is settled.
std::string checkRestartFile(const std::string& file, double& restartTime);

}  // namespace KORVparse
