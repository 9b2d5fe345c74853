// A writer of the layer's tests that a test kills at a chosen write or starves of disk: it writes
// the file at argv[1] in stages (StagedFile.h), flushes after each and then prints
// "flushed <stage>" on the standard output. A failure ends it with the layer's message on the
// error stream and exit code 1.
//
// With "read" before the path it reads the file instead and prints "stage <s>" for the stage
// whose state it holds (-1: the earlier file), "none" for no stage's; for a test to read it in
// an environment of its own.
#include "StagedFile.h"

#include "h5io/h5io.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "read") {
      const h5io::test::State held = h5io::test::readState(argv[2]);
      for (int stage = -1; stage < h5io::test::stages; ++stage) {
        if (held == h5io::test::stageState(stage)) {
          std::cout << "stage " << stage << std::endl;
          return 0;
        }
      }
      std::cout << "none" << std::endl;
      return 0;
    }
    if (argc != 2) return 2;
    h5io::test::writeStages(argv[1], [](int stage) { std::cout << "flushed " << stage << std::endl; });
  } catch (const h5io::Exception& failure) {
    std::cerr << failure.what() << std::endl;
    return 1;
  }
  return 0;
}
