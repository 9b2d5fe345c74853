// The keys of the 2D model's command-file schema that the setup does not take. A key that no
// part of the 2D model gives a meaning is refused by the setup's checks, with what to give
// instead; a key that the schema asks for but the model does not use is warned of, so that
// nobody tunes it. The reference page of the command file and docs/vocabulary.md mark them
// from this one list. A key's entry covers the keys below it.
#pragma once

#include <vector>

namespace api {
class ICommandFileReader;
}

namespace setup {

struct UntakenKey {
  const char* path;  // reader form: "SETUP/KORVHPC/..."
  bool refused;      // false: read and warned, not used by the model
  const char* reason;
};

inline const std::vector<UntakenKey>& untakenKeys() {
  static const std::vector<UntakenKey> keys = {
      {"SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/INTERPOLATION", true,
       "the 2D model takes the bed of its cells from the mesh's node elevations as they stand and "
       "interpolates nothing; remove the block"},
      {"SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/tracer_diffusivity", true,
       "the 2D model takes a tracer's diffusivity as its longitudinal and transverse parts: give "
       "tracer_diffusivity_l and tracer_diffusivity_t instead"},
      {"SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/tracer_turb_coef", true,
       "the 2D model takes a tracer's turbulent diffusivity factor as its longitudinal and "
       "transverse parts: give tracer_turb_coef_l and tracer_turb_coef_t instead"},
      {"SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/SUSLOAD/PARAMETER/suspended_diffusivity", true,
       "the 2D model takes the suspended load's diffusivity as its longitudinal and transverse "
       "parts: give suspended_diffusivity_l and suspended_diffusivity_t instead"},
      {"SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/SUSLOAD/PARAMETER/suspended_turb_coef", true,
       "the 2D model takes the suspended load's turbulent diffusivity factor as its longitudinal "
       "and transverse parts: give suspended_turb_coef_l and suspended_turb_coef_t instead"},
      {"SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/d30", false,
       "read, not used by the model: the 2D bed-load formulas take the mean diameter of the "
       "cell's mixture"},
      {"SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/d90", false,
       "read, not used by the model: the 2D bed-load formulas take the mean diameter of the "
       "cell's mixture"},
  };
  return keys;
}

// Writes " -> <path>: <reason>" for every listed key that the command file gives, a refused one
// on the error stream, a warned one after "WARNING: " on the output; false when the file gives
// a refused key.
bool checkUntakenKeys(const api::ICommandFileReader& reader);

}  // namespace setup
