// KorvellaMain: the main class of every worker program (setup, simulation and results).
//
// A worker derives its main class from KorvellaMain, adds its own options in addArguments and
// does its work in runProgram. Its entry point constructs the object (banner), sets `schema`
// to the JSON schema text the program carries, calls parse and then run, and returns run's
// result after the object is destroyed (closing block):
//
//   int main(int argc, char** argv) {
//     MyProgram program("simulation", "KORVHPC", "OpenMP");
//     program.schema = embeddedSchema(0);
//     program.parse(argc, argv);
//     return program.run();
//   }
//
// parse and run are the one place where failures end up: a KorvException, or a failure of the
// HDF5 layer (a file that cannot be opened or read, named in its message), prints its last words
// (its report's lines and the killed line), any other exception a three-line report, and run
// returns the exit code 1 (after a failed parse it runs nothing); the closing block follows only
// a run that succeeded. TCLAP reports its own parse errors (exit 1) and answers --help/--version
// (exit 0). From its construction on, a write past the file-size limit fails as on a full disk
// (FileSizeLimit.h).
#pragma once

#include "KorvellaCmdLine.h"

class KorvellaMain : public KorvellaCmdLine {
public:
  // type names the program in the help text ("setup", "simulation", "results"); domain and
  // backend form the second banner line.
  KorvellaMain(const char* type, const char* domain, const char* backend);

  // Defines the program's own options (addArguments), then parses argc/argv. Also refuses a
  // thread count below 1.
  void parse(int argc, const char* const* argv) override;

  // Validates the -f file when validatesConfiguration() says so, then runs runProgram().
  // Returns the exit code: 0 after a normal end, 1 after a failure (of parse or of the run).
  int run();

  // The embedded JSON schema the -f file is validated against; not owned.
  const char* schema = nullptr;

protected:
  // Defines the program's own options and adds each to the command line.
  virtual void addArguments() = 0;
  // Whether run() validates the -f file against `schema`.
  virtual bool validatesConfiguration() = 0;
  // The program's work.
  virtual void runProgram() = 0;

private:
  int exitCode_ = 0;
};
