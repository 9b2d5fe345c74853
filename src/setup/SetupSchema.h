// setup::embeddedSchema: the JSON schema of the setup's command file, carried by the program.
//
// The schema's text is SetupSchema.json of this folder, compiled into the program. The root
// requires "SETUP" with "simulation_name" and exactly one of "KORVHPC" (the 2D high-performance
// model, described in full) and "KORVMD" (the multi-domain model: the JSON form of the KRC
// vocabulary as KRv4_converter writes it, derived from the vocabulary by
// internalLibs/converter/KrcSchema.h, whose test holds the two equal). It is written in the validator's dialect (validation/jsv.h).
#pragma once

namespace setup {

const char* embeddedSchema();

}  // namespace setup
