/*
 * Keeps the JSON schema of the results configuration as one string constant and hands out a
 * pointer to it. The schema sets no minimum length for EXPORT, so an empty array satisfies it and
 * is left to exportAll to refuse. The names under "enum" have to match those createFormat compares
 * with, or a format would pass one and fail the other.
 */
#include "ResultsSchema.h"

namespace {

// Member order matters: the validator applies the keywords of a schema object in document
// order.
const char* const schemaText = R"json({
  "$schema": "./metaschema.json",
  "type": "object",
  "description": "",
  "required": [
    "RESULTS"
  ],
  "properties": {
    "RESULTS": {
      "type": "object",
      "description": "",
      "required": [
        "EXPORT"
      ],
      "properties": {
        "EXPORT": {
          "type": "array",
          "description": "",
          "items": {
            "type": "object",
            "description": "Parameter required for the output generation.",
            "required": [
              "format"
            ],
            "properties": {
              "format": {
                "type": "string",
                "description": "Define the output format.",
                "enum": [
                  "xdmf",
                  "particle_xdmf"
                ]
              }
            }
          }
        }
      }
    }
  }
})json";

}  // namespace

const char* resultsSchema() { return schemaText; }
