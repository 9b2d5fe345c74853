// The JSON schemas of the simulation configuration, carried by every simulation program.
//
// A simulation configuration is a JSON object "SIMULATION" with the time parameters "TIME"
// (start, end, out), the optional time-step parameters "TIMESTEP" (init, minimum) and the list
// of requested outputs "OUTPUT". The full schema checks all of it; the short schema, used by
// the multi-domain simulation program, only requires "SIMULATION" to be there.
#pragma once

// Kinds of embedded simulation schema.
enum SimulationSchemaKind : int {
  fullSimulationSchema = 0,   // every high-performance simulation program
  shortSimulationSchema = 1,  // the multi-domain simulation program
};

// The schema text of the given kind (pretty-printed JSON with CRLF line ends), or null for a
// kind that is neither of the two. The text lives until the program ends.
const char* embeddedSchema(int kind);
