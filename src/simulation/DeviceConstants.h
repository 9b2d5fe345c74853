// The parameter tables' way to a device: declared once to the runtime, which uploads them; every
// launch carries their device addresses (kernels/Parameters.h, parloop/LaunchConstants.h).
//
// uploadConstant declares a host table to the running device: "G_INT" and "G_REAL" with an
// element size of at most `maxConstSize` bytes, "G_Debug" with any. An unknown table name or a
// larger element size is a defect of the program, not of the model: the upload fails its
// assertion ("unknown const name ..." or "MAX_CONST_SIZE not big enough ...") before anything is
// copied. Without a device in use
// (the OpenMP and sequential programs) it does nothing and tests nothing.
#pragma once

namespace simulation {

// The largest element size (bytes) of the G_INT and G_REAL tables.
constexpr int maxConstSize = 128;

void uploadConstant(int count, const char* typeText, int elementSize, const void* hostData, const char* name);

}  // namespace simulation
