// Loops whose access modes do not fit their kernel's parameters, one per refused case; without a
// case defined, the same loop with fitting modes. The test suite builds each refused case and
// expects the compiler to refuse it (CMakeLists.txt of this folder).
#include "parloop/parloop.h"

namespace {

// Reads its first argument, increments its second through a map.
void addWeight(const double* weight, double* sum) { sum[0] += weight[0]; }

// Declares a parameter writable that the loop below only reads.
void readsThroughWritable(double* weight, double* sum) { sum[0] += weight[0]; }

}  // namespace

void launchAccessModes(parloop::Set* edges, parloop::Map* edgeCell, parloop::Dat* weight, parloop::Dat* sum) {
  using parloop::Access;
  using parloop::argDat;
#if defined(REFUSED_ReadOfWritableParameter)
  parloop::parLoop("ReadOfWritable", edges, parloop::body<readsThroughWritable>, argDat(weight, Access::Read),
                   argDat(sum, 0, edgeCell, Access::Inc));
#elif defined(REFUSED_IncOfConstParameter)
  parloop::parLoop("IncOfConst", edges, parloop::body<addWeight>, argDat(weight, Access::Inc),
                   argDat(sum, 0, edgeCell, Access::Inc));
#else
  parloop::parLoop("AddWeight", edges, parloop::body<addWeight>, argDat(weight, Access::Read),
                   argDat(sum, 0, edgeCell, Access::Inc));
#endif
}
