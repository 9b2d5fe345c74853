// The parameter storage of a run: the two 247-slot arrays G_INT and G_REAL that every kernel
// reads by parameter identifier (value j of parameter k at slot k + j), and how they are filled
// from the model-definition file.
//
// loadParameters reads "Parameters/<name>" of every parameter of the model that is not
// derived into the parameter's own slots (the dataset must be exactly 1 x size and of the
// parameter's type, else h5io::InvalidDataSetSize / InvalidDataSetType), then derives the four
// derived parameters from the inputs the model has. A real parameter that is not a finite
// number, a largest time step (DTmax) not above 0 and physically impossible inputs (gravity,
// densities or viscosity not above 0, bed porosity of 1 or more, for the Yalin factor a
// sediment not denser than the fluid) end in KorvException with a message naming the
// parameter and the file, instead of spreading inf or NaN through the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "IModel.h"
#include "catalogue/Catalogue.h"
#include "h5io/File.h"

namespace model {

struct ParameterStorage {
  std::array<std::int32_t, ParameterDimension> integers{};  // G_INT
  std::array<double, ParameterDimension> reals{};           // G_REAL
};

void loadParameters(const h5io::File& file, const api::IModel& model, ParameterStorage& storage);

// Computes InvGravity, SedRelDensity, InvBedPorosity and YalinFactor in G_REAL, each only when
// all its inputs are among `loaded`; `source` names where the inputs came from in messages.
void deriveParameters(ParameterStorage& storage, const std::vector<ParameterID>& loaded,
                      const std::string& source);

}  // namespace model
