// The process-wide state of the parallel-loop runtime: start and exit, the backend that
// runs the loops, the declared sets, maps, data and constants, and the diagnostic tables.
//
// The simulation program chooses the backend and thread count, starts the runtime with init
// (diagnostics level = log level), declares its mesh and then runs kernels through parLoop
// (ParLoop.h). exit releases every declared object, the arrays handed over to the
// runtime, the execution plans and the kernel records. Declarations happen on the main
// thread before the loops that use them.
#pragma once

#include "parloop/Declarations.h"

#include <iosfwd>
#include <string>

namespace parloop {

enum class Backend { Sequential, OpenMP, Device };

// Starts the runtime: prints its start line and keeps the diagnostics level (above 1:
// diagnosticOutput prints the declarations; above 2: every loop prints a line). With the
// Device backend it first starts the device backend (Device.h); without one in the program,
// or without a usable device, it throws KorvException naming the reason.
void init(int diagnosticsLevel);
// Releases everything the runtime holds; afterwards it can be started again.
void exit();

int diagnosticsLevel();

// Sequential: every loop runs its elements in order on the calling thread.
// OpenMP: loops run on threadCount() threads (default: OpenMP's maximum).
// Device: loops compiled by nvcc run on the CUDA device (korv_parloop_cuda); loops compiled
// by the host compiler run as in the sequential backend, on host copies kept coherent.
void setBackend(Backend backend);
Backend backend();
const char* backendName(Backend backend);
void setThreadCount(int threads);
int threadCount();

// Mixed runs of the Device backend: loops whose name asks for it (LoopName::hostInMixedRuns) run
// on the host, on the calling thread, in their plan's block-and-colour order or in element
// order; every other loop runs on the device. Off: every loop runs where the backend says.
enum class MixedHostLoops { Off, BlockAndColour, ElementOrder };
void setMixedHostLoops(MixedHostLoops form);
MixedHostLoops mixedHostLoops();

// Elements per block of the indirect loops' execution plans (0: the runtime's default).
void setPartSize(int elements);
int blockSize();

Set* declareSet(int size, const std::string& name);
Map* declareMap(Set* from, Set* to, int arity, int* table, const std::string& name);
Dat* declareDat(Set* set, int dim, const std::string& typeName, int elementSize, void* data,
                const std::string& name);

// A table of constants the kernels read in place. Host loops need nothing more; the
// declaration keeps the table's address, and a started device backend uploads the table.
struct Constant {
  std::string name;
  std::string typeName;
  int count = 0;
  int elementSize = 0;
  const void* data = nullptr;
};
void declareConst(int count, const std::string& typeName, int elementSize, const void* data,
                  const std::string& name);
const Constant* findConst(const std::string& name);

// Prints the declared sets, maps and data when the diagnostics level is above 1.
void diagnosticOutput(std::ostream& out);

}  // namespace parloop
