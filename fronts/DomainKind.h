// The two domain kinds that the front programs tell apart. A front reads one input file to
// find the kind, then starts the worker program that handles it.
#pragma once

namespace domaindetector {

enum DomainKind : int {
  KORVHPC = 0,  // the 2D high-performance model
  KORVMD = 1,   // the multi-domain model
};

}  // namespace domaindetector
