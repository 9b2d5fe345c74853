// KRv4_results: the front of the 'results' stage.
#include "fronts/ResultsFront.h"

int main(int argc, char** argv) {
  return fronts::frontMain<domaindetector::Exception>(argc, argv, resultsfront::frontSettings());
}
