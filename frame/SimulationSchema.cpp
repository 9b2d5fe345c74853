/*
 * Holds two JSON schema texts as raw string literals and hands them out as C strings by number.
 * The literals are the place to edit; callers get converted copies, which embeddedSchema builds
 * through withCrlfLineEnds on its first call and keeps in static strings. Later calls only pick
 * one of the two, so they neither convert nor allocate again.
 */
#include "SimulationSchema.h"

#include <string>

namespace {

// The schemas are kept below with plain line ends for readability; the programs carry them
// with CRLF line ends.
std::string withCrlfLineEnds(const std::string& text) {
  std::string result;
  // The extra sixteenth leaves room for one added '\r' per 16 characters; a text with shorter
  // lines still converts correctly, since the string grows as needed.
  result.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Puts '\r' before each '\n', so "{\n}" (3 characters) becomes "{\r\n}" (4). The input must
    // have plain line ends: a '\r' already there would be kept and a second one added.
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Member order matters: the validator applies the keywords of a schema object in document
// order.
const char* const shortSchemaText = R"json({
  "$schema": "./metaschema.json",
  "type": "object",
  "description": "",
  "required": [
    "SIMULATION"
  ],
  "properties": {}
})json";

// TIMESTEP is missing from the "required" list of SIMULATION, so it may be left out, but once
// given it needs both init and minimum. The boolean "exclusiveMinimum" is the draft-4 form, which
// tightens the "minimum" beside it: init 0.0 is refused, while start 0.0, without that keyword, is
// accepted. A new output name has to be added to the "enum" of OUTPUT, or the schema rejects
// configurations that ask for it.
const char* const fullSchemaText = R"json({
  "$schema": "./metaschema.json",
  "type": "object",
  "description": "",
  "required": [
    "SIMULATION"
  ],
  "properties": {
    "SIMULATION": {
      "type": "object",
      "description": "Parameters required for the numerical simulation.",
      "required": [
        "TIME",
        "OUTPUT"
      ],
      "optional": [
        "TIMESTEP"
      ],
      "properties": {
        "TIME": {
          "type": "object",
          "description": "Time parameters of the numerical simulation.",
          "required": [
            "start",
            "end",
            "out"
          ],
          "properties": {
            "start": {
              "type": "number",
              "description": "This parameter defines the time (in seconds) at which the simulation starts.",
              "default": 0.0,
              "minimum": 0.0
            },
            "end": {
              "type": "number",
              "description": "This parameter defines the total run time (in seconds). When it is reached, the simulation stops.",
              "minimum": 0.0
            },
            "out": {
              "type": "number",
              "description": "This parameter defines the time step (in seconds) at which output is written during the simulation.",
              "minimum": 0.0
            }
          }
        },
        "TIMESTEP": {
          "type": "object",
          "description": "",
          "required": [
            "init",
            "minimum"
          ],
          "properties": {
            "init": {
              "type": "number",
              "description": "This parameter defines the time step (in seconds) used during no-flow conditions, when the CFL criterion does not apply (e.g. a completely dry state). By default it is 0.02 s.",
              "default": 0.02,
              "minimum": 0.0,
              "exclusiveMinimum": true
            },
            "minimum": {
              "type": "number",
              "description": "A warning is given during the simulation when the actual time step (in seconds) falls below this value. It does not influence the time step, which the CFL number controls. By default it is 0.0001 s.",
              "default": 0.0001,
              "minimum": 0.0,
              "exclusiveMinimum": true
            }
          }
        },
        "OUTPUT": {
          "description": "Desired output of a numerical simulation",
          "type": "array",
          "items": {
            "description": "",
            "type": "string",
            "enum": [
              "water_surface",
              "water_depth",
              "bottom_elevation",
              "friction_chezy",
              "delta_z",
              "flow_curvature",
              "flow_radius",
              "flow_velocity",
              "flow_velocity_abs",
              "theta",
              "theta_critical",
              "bed_gradient",
              "spec_discharge",
              "trsp_capacity",
              "trsp_capacity_abs",
              "ns_hyd_discharge",
              "ns_mor_discharge",
              "suspended_conc",
              "suspended_theta",
              "turb_k",
              "turb_reynolds",
              "tracer1",
              "tracer2",
              "tracer3",
              "tracer4",
              "tracer5",
              "active_layer_thickness",
              "active_layer_fractions",
              "sublayer_fractions0",
              "sublayer_fractions1",
              "sublayer_elevations",
              "sublayer_id",
              "dm_arithmetic",
              "dm_geometric",
              "d_16",
              "d_50",
              "d_84",
              "d_90",
              "tracer1_drv",
              "tracer5_drv",
              "temperature",
              "temperature_q",
              "aboveground_biomass",
              "belowground_biomass",
              "rooting_depth",
              "water_table",
              "lag_age",
              "lag_id",
              "lag_cellid",
              "lag_position",
              "lag_velocity",
              "lag_test"
            ]
          }
        }
      }
    }
  }
})json";

}  // namespace

// The returned pointer goes into a static string: the caller must not free it, and repeated calls
// with one kind give the same address.
const char* embeddedSchema(int kind) {
  // Both texts are converted on the first call, whichever kind it asks for. The language runs the
  // initialisation of a local static once, even when several threads arrive together, so no lock
  // is needed here.
  static const std::string fullSchema = withCrlfLineEnds(fullSchemaText);
  static const std::string shortSchema = withCrlfLineEnds(shortSchemaText);
  switch (kind) {
    case fullSimulationSchema:
      return fullSchema.c_str();
    case shortSimulationSchema:
      return shortSchema.c_str();
    // The parameter is a plain int, so numbers outside the enum can arrive: 0 and 1 give a text, 2
    // or -1 ends here, and the caller has to check for null before reading.
    default:
      return nullptr;
  }
}
