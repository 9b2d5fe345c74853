// KRv4_KORVHPC_results: turns a results file of the high-performance simulation into XDMF
// documents for visualisation, or restores the model definition archived in it.
#include "KorvellaResults.h"

int main(int argc, char** argv) {
  KorvellaResults program;
  program.parse(argc, argv);
  return program.run();
}
