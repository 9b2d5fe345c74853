// The simulation worker chosen by backend and precision.
#include "fronts/SimulationFront.h"

#include <gtest/gtest.h>

namespace {

TEST(FrontsWorkerProgramName, EveryBackendInBothPrecisions) {
  // Walks through the five names that the help text gives as valid choices, so a backend added
  // there needs an entry here too.
  for (const char* backend : {"seq", "omp", "cuda", "cudaC", "cudaO"}) {
    const QString name = QString("KRv4_KORVHPC_") + backend;
    EXPECT_EQ(simulationfront::workerProgramName(backend, false), name);
    EXPECT_EQ(simulationfront::workerProgramName(backend, true), name + "_single");
  }
}

TEST(FrontsWorkerProgramName, UnknownBackendIsRejectedByName) {
  // The match must be exact: other capitals, an empty name and a trailing blank are all refused.
  for (const char* backend : {"CUDA", "Omp", "", "omp ", "cudac"}) {
    SCOPED_TRACE(backend);
    try {
      simulationfront::workerProgramName(backend, true);
      // Reached when nothing was thrown; without it an accepted name would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const domaindetector::Exception& failure) {
      EXPECT_EQ(std::string(failure.what()),
                std::string("The computational backend '") + backend + "' is not supported.");
    }
  }
}

}  // namespace
