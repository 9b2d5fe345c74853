// Water contents and saturations of a subsurface region are fractions of 0 to 1: theta_s and
// theta_r of PARAMETER (of the soil's volume) and the INITIAL saturation (of the pores). A value
// outside them most likely stands in per cent; the warnings of both blocks say so alike.
#pragma once

#include <string>

namespace KORVparse {

// " Is it written in per cent (0.35)?" for a value above 1 and up to 100, else "".
std::string perCentHint(double value);

}  // namespace KORVparse
