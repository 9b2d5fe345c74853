// The schema, in the validator's dialect (validation/jsv.h), of what the converter writes for a
// block vocabulary: derived from the logical definitions, so it follows the vocabulary.
//
// A block is an object whose mandatory sub-blocks are "required" and whose other sub-blocks
// and tags are "optional" (the converter writes defaults; conditions decide the rest); a
// repeatable block or tag is an array of its items. Tag values get the JSON type of their
// TagKind. The KORVMD branch of the setup's command-file schema (src/setup/SetupSchema.json)
// is korvmdSchema(); a test holds the two equal.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <nlohmann/json.hpp>

namespace converter {

nlohmann::json blockSchema(const KORVparse::InputBlock& logicalBlock);

// The schema of the DOMAIN block of KorvellaInputRoot without PARALLEL (which the converter
// drops).
nlohmann::json korvmdSchema();

}  // namespace converter
