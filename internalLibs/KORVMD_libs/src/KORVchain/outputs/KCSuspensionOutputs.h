// The suspended-load files of a river chain, each an Output (KCOutput.h), read from the
// elements' and edges' suspended state (KCAdvecDiffState.h):
//
//   OutputSusp         "<prefix>Susp.txt", restart rule, made with every SUSPENDED_LOAD: the
//                      start state (concentrations per element), then per record the step,
//                      the edges' advected and diffusive values (total and per class) and per
//                      element its concentrations, the side values next to it and its
//                      exchange rate with the bed per class
//   SuspensionVolume   "<prefix>_SuspensionVolume.dat", advance rule: the suspended volume
//                      C dx A of the whole chain [m3]
//
// OutputSusp's file that cannot be created is an error (level 1); SuspensionVolume's a
// warning naming it.
#pragma once

#include "KORVchain/outputs/KCOutput.h"

namespace Korvella {
class ISedParameters;
}

namespace KorvChain {

class OutputSusp : public Output {
public:
  OutputSusp(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
             double minWaterDepth, const Korvella::ISedParameters& sedParameters);
  // The start state (none in a file a continued run goes on with).
  void initialize(int) override;
  void write(double t) override;

private:
  const Korvella::ISedParameters& sedParameters_;
  bool continued_ = false;
};

class SuspensionVolume : public Output {
public:
  SuspensionVolume(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                   double minWaterDepth);
  void initialize(int) override {}
  DueRule dueRule() const override { return DueRule::advance; }
  void write(double t) override;
};

}  // namespace KorvChain
