// runSimulation: the one operation through which the multi-domain simulation program hands a
// run to the engine. It writes the settings (working directory, results file, verbosity 3, a
// non-interactive run when the standard input is not a terminal),
// makes the progress printers and the input reader (the model-file bridge with the thread
// count), and drives one Domain, built with registeredKinds(), through its whole life on the
// calling thread.
//
// SIGINT and SIGTERM stop the time loop after the step in progress; the files are closed and the
// run then fails as stopped (korv::stoppedRunText). A KorvException of the run (every error the
// engine reports) leaves it as an EngineError, which the program's frame shows in the engine's
// form ("ERROR -> ", then "Simulation stopped due to error(s)."; exit code 1). A results or
// restart file the run wrote that was deleted or replaced before its end (WrittenFiles.h) makes
// the run fail naming it.
// KORVparse::InputParseError (a model the bridge cannot read) and a thrown text leave it; the
// program reports them.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace KORVparse {
class KorvellaInputRoot;
}

namespace Korvella {

struct ProgressCallbacks;

// With printProgress, "Progress: <p>/100" lines on the standard output (p the elapsed share of
// the simulated span in percent, truncated) and "Progress: 100/100" at the end.
ProgressCallbacks progressPrinters(bool printProgress);

void runSimulation(std::istream& commandText, int threadCount, bool printProgress,
                   const std::string& workingDirectory, std::optional<std::string> resultsFile,
                   const std::string& inputName, bool echoInput);

// The input checks of a run without the run: the model is read and validated as runSimulation
// reads it (the files it names found from workingDirectory, the checks between regions, their
// geometry and mesh files), then the validated tree goes through regionChecks (the checks that
// need a region model's readers, which the caller links: the river chain's continued beds), and
// a fault ends the process as it would end the run. Nothing is written. For the multi-domain
// setup, so that a faulty model fails there; a model the bridge cannot read fails naming
// inputName, the place and the parser's code.
void checkModel(std::istream& commandText, const std::string& workingDirectory,
                const std::string& inputName,
                const std::function<void(const KORVparse::KorvellaInputRoot&)>& regionChecks = {});

}  // namespace Korvella
