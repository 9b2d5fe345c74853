// "oneOf" and "allOf" of the validator's dialect. "oneOf" is not the standard "exactly
// one subschema validates" but one of two fixed patterns of a configuration object:
//  - presence form: exactly one of a few alternative members must be given (or, when one
//    alternative says so, none): [{"required": ["wse"]}, {"required": ["wse_file"]},
//    {"properties": {"wse": false, "wse_file": false}}];
//  - discriminated form: a text member (e.g. "type") selects an alternative, whose
//    "required", "optional", "oneOf" and "allOf" then apply to the same object:
//    [{"properties": {"type": {"const": "dry"}}}, {"properties": {"type": {"const": "continue"}},
//    "required": ["file"]}], with {"properties": {"type": false}} making "type" optional.
// "allOf" is a list of such "oneOf" groups that all apply. Any other shape is a schema
// error: "The schema is invalid." at the "oneOf".
#pragma once

#include "KeywordHandler.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace jsv {

struct PresenceAlternatives {
  NameSet names;            // one member name per alternative
  bool noneAllowed = false; // an alternative states that none of them may be given
};

struct AlternativeEntry {
  std::string index; // the alternative's position in the "oneOf" array, in decimal
  bool hasRequired = false;
  bool hasOptional = false;
  bool hasOneOf = false;
  bool hasAllOf = false;
};

struct DiscriminatedAlternatives {
  std::optional<std::string> discriminator; // absent for an empty "oneOf"
  std::unordered_map<std::string, AlternativeEntry> alternatives; // by discriminator value
  bool discriminatorOptional = false;
};

PresenceAlternatives analysePresenceAlternatives(const ValidationContext& context, const Pointer& keywordLocation);
DiscriminatedAlternatives analyseDiscriminatedAlternatives(const ValidationContext& context,
                                                           const Pointer& keywordLocation);

// The handler checks of "oneOf" and "allOf"; they return the member names they account for.
NameSet checkOneOf(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection);
NameSet checkAllOf(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection);

} // namespace jsv
