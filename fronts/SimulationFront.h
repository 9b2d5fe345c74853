// The front 'simulation' (KRv4_simulation): from a simulation configuration and a
// model-definition file or multi-domain runfile it starts KRv4_KORVMD_omp or one of the ten
// builds of the 2D high-performance simulation program, chosen by backend and precision.
#pragma once

#include "fronts/DomainDetector.h"
#include "fronts/FrontFrame.h"

#include <QString>

namespace simulationfront {

class MissingParametersException : public domaindetector::Exception {
public:
  MissingParametersException();
};

class InvalidBackendEception : public domaindetector::Exception {
public:
  explicit InvalidBackendEception(const QString& backend);
};

// "KRv4_KORVHPC_" + backend, with "_single" for single precision. The backend is one of
// "seq", "omp", "cuda", "cudaC", "cudaO", compared exactly; InvalidBackendEception otherwise.
QString workerProgramName(const QString& backend, bool singlePrecision);

fronts::FrontSettings frontSettings();

}  // namespace simulationfront
