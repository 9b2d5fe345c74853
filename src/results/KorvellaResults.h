// KorvellaResults: the main class of the high-performance results program KRv4_KORVHPC_results.
//
// On top of the worker frame's options it takes the results file (-r/--results, required) and
// the output name (-o/--output, default "results.xdmf"). It always validates the -f file
// against the results-configuration schema, then either restores the archived model definition
// (-a) or runs every export of the configuration (results::Results).
#pragma once

#include "KorvellaMain.h"

#include <memory>
#include <string>

class KorvellaResults : public KorvellaMain {
public:
  KorvellaResults();

protected:
  void addArguments() override;
  bool validatesConfiguration() override;
  void runProgram() override;

private:
  std::unique_ptr<TCLAP::ValueArg<std::string>> resultsArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
};
