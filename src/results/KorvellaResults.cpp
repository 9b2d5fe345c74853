/*
 * Declares the command-line options of the results program and passes their values to
 * results::Results. runProgram reads the option objects that addArguments creates, so addArguments
 * must have run before it.
 */
#include "KorvellaResults.h"

#include "Results.h"
#include "ResultsSchema.h"

KorvellaResults::KorvellaResults() : KorvellaMain("results", "KORVHPC", "results") {
  schema = resultsSchema();
}

void KorvellaResults::addArguments() {
  resultsArg = std::make_unique<TCLAP::ValueArg<std::string>>(
      "r", "results", "h5 file with simulation results", true, "", "string");
  outputArg = std::make_unique<TCLAP::ValueArg<std::string>>(
      "o", "output", "name of file for storing results", false, "results.xdmf", "string");
  add(*resultsArg);
  add(*outputArg);
}

bool KorvellaResults::validatesConfiguration() { return true; }

void KorvellaResults::runProgram() {
  results::Results work(getConfigurationFile(), resultsArg->getValue());
  // A non-empty archive path selects restoring alone: no export runs and the output option is not
  // read.
  if (!getArchive().empty())
    work.restoreArchive(getArchive());
  else
    work.exportAll(getLogLevel(), outputArg->getValue());
}
