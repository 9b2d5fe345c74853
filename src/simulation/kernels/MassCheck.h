// The host check that follows a kernel whose body verifies a balance per element: the bodies
// lower an int flag (an OP_MIN reduction starting at 1) for every element that fails; after
// the loop, a lowered flag stops the run when the parameter `SafeMode` is 1, and is otherwise
// left to the lines the bodies printed.
#pragma once

#include "KorvException.h"
#include "kernels/Parameters.h"

namespace kernels {

// Throws KorvException reporting the message when the flag is 0 and `SafeMode` is 1.
inline void enforceMassCheck(int flag, const char* message) {
  if (flag == 0 && intParameter(model::ParameterID::SafeMode) == 1) korv::fail(message);
}

// The check after `kernel_HYDRAULICS_Source`.
inline void checkLiquidMass(int flag) {
  enforceMassCheck(flag, "ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved");
}

}  // namespace kernels
