// The four river-chain morphologies of the parser's tests (KORVparse/tests/MorphologySupport.h)
// written as runfile JSON, for regions made with chainRegion (cross sections CS1 and CS2). The
// series files they name are written into the test's folder and named by their full path.
#pragma once

#include <nlohmann/json.hpp>

namespace Korvella::test {

using nlohmann::json;

// One grain class, mpm, IOUp and IODown, a fresh bed.
json oneClassMorphology();
// Three grain classes, mpm_multi, two mixtures, a soil of two layers, a discharge and a dredge
// source at CS2, slope failures.
json threeClassMorphology();
// A pollutant: suspended load without bed exchange, a global initial state.
json pollutantMorphology();
// Suspended load with bed exchange by shear stresses, user settling velocities, a coupled
// inflow and a coupled source.
json suspendedMorphology();

}  // namespace Korvella::test
