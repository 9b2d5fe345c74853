// The check that a model-definition file holds what the catalogue says the kernels of its model
// read: every set's size, every map (from-set size x arity, int32, entries inside the target
// set), every datum that is neither optional nor derived (set size x catalogue size, catalogue
// type) and every parameter (1 x catalogue size, catalogue type). The maps and data of an
// empty set may be absent: the setup writes no empty table. The model is the one its stored
// command file composes.
#pragma once

#include "catalogue/Identifiers.h"

#include <cstdint>
#include <map>
#include <string>

namespace boundarytest {

// Fails the running test (fatally, so call it with ASSERT_NO_FATAL_FAILURE) at the first
// missing or misshaped entry; sizes receives the size of every set of the model.
void expectKernelInputs(const std::string& modelFile, std::map<model::SetID, std::uint64_t>& sizes);

}  // namespace boundarytest
