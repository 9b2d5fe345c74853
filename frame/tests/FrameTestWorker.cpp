// A worker program built on the frame, for the frame's process tests. It validates its -f file
// against the full simulation schema and, in runProgram, does what --fail asks:
//   none (default)  prints " -> test worker ran" and ends normally
//   korv            fails with a KorvException of two report lines
//   std             throws a standard exception
//   arg             throws a TCLAP command-line error
//   big             writes 64 KiB into "big.dat" in its folder, failing naming it when it cannot
// With the environment variable KORV_TEST_WORKER_CLASH set, addArguments defines a second
// -f option, a command-line error that TCLAP leaves to the frame.
#include "KorvException.h"
#include "KorvellaMain.h"
#include "SimulationSchema.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

class TestWorker : public KorvellaMain {
public:
  using KorvellaMain::KorvellaMain;

protected:
  void addArguments() override {
    failArg = std::make_unique<TCLAP::ValueArg<std::string>>("x", "fail", "failure to raise",
                                                             false, "none", "string");
    add(*failArg);
    if (std::getenv("KORV_TEST_WORKER_CLASH")) {
      clashArg = std::make_unique<TCLAP::SwitchArg>("f", "force", "clashes with -f");
      add(*clashArg);
    }
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    const std::string failure = failArg->getValue();
    if (failure == "korv") korv::fail("test worker failed on request\nby --fail korv");
    if (failure == "std") throw std::runtime_error("a standard failure");
    if (failure == "arg") throw TCLAP::ArgException("bad value", "fail");
    if (failure == "big") {
      std::ofstream big("big.dat", std::ios::binary);
      big << std::string(65536, 'x') << std::flush;
      if (!big) korv::fail(std::string("Writing the file 'big.dat' failed: ") + std::strerror(errno) + ".");
    }
    std::cout << " -> test worker ran with " << getThreadCount() << " threads" << std::endl;
  }

private:
  std::unique_ptr<TCLAP::ValueArg<std::string>> failArg;
  std::unique_ptr<TCLAP::SwitchArg> clashArg;
};

}  // namespace

int main(int argc, char** argv) {
  TestWorker worker("simulation", "KORVTEST", "frame");
  worker.schema = embeddedSchema(fullSimulationSchema);
  worker.parse(argc, argv);
  return worker.run();
}
