// Keyword handlers: each keyword of a schema object becomes one handler of a fixed kind,
// which, applied to a data location, checks the data, files records and returns the
// names of the data object's members that the keyword accounts for (only "required",
// "optional", "oneOf" and "allOf" account for any). A keyword outside the dialect is a
// schema error. The checks themselves live in KeywordChecks.h and Alternatives.h.
#pragma once

#include "AnnotationCollection.h"
#include "Json.h"
#include "ValidationContext.h"

#include <string>
#include <unordered_set>

namespace jsv {

using NameSet = std::unordered_set<std::string>;

enum class HandlerKind : int {
  Subschema = 0, // a whole schema node applied to a value
  Const = 1,
  Enum = 2,
  Minimum = 3,
  Maximum = 4,
  ExclusiveMinimum = 5, // "minimum" beside "exclusiveMinimum": true
  ExclusiveMaximum = 6, // "maximum" beside "exclusiveMaximum": true
  Items = 7,
  Ignored = 8, // "exclusiveMinimum", "exclusiveMaximum", "$schema"
  OneOf = 9,
  Properties = 10,
  RequiredIn = 11,
  Required = 12,
  Type = 13,
  Optional = 14,
  Format = 15,
  Description = 16,
  Autoexpand = 17,
  Units = 18,
  Default = 19,
  AllOf = 20,
};

struct KeywordHandler {
  HandlerKind kind;
  ValidationContext context;
};

// The boolean at a schema location, false when there is none.
bool readExclusiveFlag(const ValidationContext& context, const Pointer& location);

// The handler of one keyword of the schema object at schemaObject (not the keyword's own
// location: "minimum" and "maximum" look at their exclusive sibling).
KeywordHandler makeKeywordHandler(const ValidationContext& context, const Pointer& schemaObject,
                                  const std::string& keyword);

// Runs the handler's check on the data value at dataLocation with the parameter at keywordLocation.
NameSet applyKeywordHandler(const KeywordHandler& handler, const Pointer& dataLocation,
                            const Pointer& keywordLocation, AbstractAnnotationCollection& collection);

} // namespace jsv
