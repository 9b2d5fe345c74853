// The JSON schema of the results configuration, carried by the high-performance results
// program: an object "RESULTS" with the array "EXPORT" of export entries, each naming its
// "format" ("xdmf" or "particle_xdmf").
#pragma once

// The schema text; it lives until the program ends.
const char* resultsSchema();
