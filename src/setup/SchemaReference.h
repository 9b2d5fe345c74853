// The reference page of the 2D model's command file (docs/reference/doc_KORVHPC.html), written
// from what the programs carry: every key of the KORVHPC branch of the embedded schema with its
// type, unit, range, default, allowed values, alternatives and help text, the keys the setup
// does not take marked as it treats them (UntakenKeys.h); a small complete model, its files
// shown as they stand in the example folder; and the layout of the results file from the model
// catalogue (the datasets of every output and their columns).
//
//   build/bin/korv_schema_reference docs/reference docs/examples/channel
//
// writes the page anew; a test holds the page in docs/ equal to it.
#pragma once

#include <iosfwd>
#include <string>

namespace setup {

// The files of the example model that the page shows, in this order, from exampleFolder.
extern const char* const referenceExampleFiles[4];

// Writes the page. Throws std::runtime_error naming an example file that cannot be read.
void writeSchemaReference(std::ostream& out, const std::string& exampleFolder);

}  // namespace setup
