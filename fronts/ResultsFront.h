// The front 'results' (KRv4_results): from a results configuration and a results file it
// starts KRv4_KORVHPC_results or KRv4_KORVMD_results, by the domain stored in the results file.
#pragma once

#include "fronts/DomainDetector.h"
#include "fronts/FrontFrame.h"

namespace resultsfront {

class MissingParametersException : public domaindetector::Exception {
public:
  MissingParametersException();
};

fronts::FrontSettings frontSettings();

}  // namespace resultsfront
