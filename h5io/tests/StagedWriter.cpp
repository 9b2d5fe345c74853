// A writer of the layer's tests that a test kills at a chosen write or starves of disk: it writes
// the file at argv[1] in stages (StagedFile.h), flushes after each and then prints
// "flushed <stage>" on the standard output. A failure ends it with the layer's message on the
// error stream and exit code 1.
#include "StagedFile.h"

#include "h5io/h5io.h"

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    h5io::test::writeStages(argv[1], [](int stage) { std::cout << "flushed " << stage << std::endl; });
  } catch (const h5io::Exception& failure) {
    std::cerr << failure.what() << std::endl;
    return 1;
  }
  return 0;
}
