// KRv4_setup: the front of the 'setup' stage.
#include "fronts/SetupFront.h"

int main(int argc, char** argv) {
  return fronts::frontMain<setupfront::Exception>(argc, argv, setupfront::frontSettings());
}
