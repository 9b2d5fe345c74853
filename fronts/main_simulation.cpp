// KRv4_simulation: the front of the 'simulation' stage.
#include "fronts/SimulationFront.h"

int main(int argc, char** argv) {
  return fronts::frontMain<domaindetector::Exception>(argc, argv, simulationfront::frontSettings());
}
