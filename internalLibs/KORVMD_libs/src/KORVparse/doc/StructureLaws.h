// The laws of the weirs and gates as the help texts of their blocks state them, for the phrases
// that the river chain's and the plane's blocks share: what the reference pages say of a law is
// what physics/Weir.h and physics/Gate.h compute.
#pragma once

#include <string>

namespace KORVparse {

// The submergence factor f of a weir: 1 while the water below stays at or below the crest plus
// the minimum water depth, else the curve of s.
std::string weirSubmergenceText();
// The automatic Poleni coefficient of a negative weir coefficient.
std::string automaticPoleniText();

}  // namespace KORVparse
