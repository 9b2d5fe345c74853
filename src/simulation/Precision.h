// The working precision of a simulation program.
//
// Every simulation program is built twice, in double and in single precision. The sources that
// touch real arrays (data declaration, result writing, parameters, kernel launches) compile once
// per precision with KORV_SINGLE_PRECISION selecting `Real`; everything else compiles once and
// asks `workingPrecision()` (defined by the precision library the program links) for the few
// values that differ.
#pragma once

namespace simulation {

#ifdef KORV_SINGLE_PRECISION
using Real = float;
#else
using Real = double;
#endif

struct Precision {
  const char* realTypeName;  // "double" or "float": the type of real arrays and constants
  int realSize;              // bytes of one real value
  double large;              // the time step at the start of a step: 1e12 (1e6 in single precision)
  double small;              // the smallest meaningful step: 1e-12 (1e-6 in single precision)
};

const Precision& workingPrecision();

}  // namespace simulation
