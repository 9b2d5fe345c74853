// The data checks behind the keyword handlers, one function per handler kind, all of
// the same shape: the data location, the keyword location (where the parameter is) and
// the collection in, the accounted member names out. Used by KeywordHandler.cpp only.
#pragma once

#include "KeywordHandler.h"

namespace jsv {

using KeywordCheck = NameSet (*)(const ValidationContext& context, const Pointer& dataLocation,
                                 const Pointer& keywordLocation,
                                 AbstractAnnotationCollection& collection);

// Value checks (ValueChecks.cpp).
NameSet checkType(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkConst(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkEnum(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Reached for "minimum" when its sibling "exclusiveMinimum" is absent or false; the handler's kind
// settles that before the check runs.
NameSet checkMinimum(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkMaximum(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Chosen for the keyword "minimum", not for "exclusiveMinimum", when that sibling is true.
NameSet checkExclusiveMinimum(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkExclusiveMaximum(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Serves "exclusiveMinimum", "exclusiveMaximum" and "$schema"; the two flags take effect through
// the kind chosen for "minimum" or "maximum".
NameSet checkIgnored(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkFormat(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkDescription(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkAutoexpand(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkUnits(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
NameSet checkDefault(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);

// Structure checks (StructureChecks.cpp).
NameSet checkSubschema(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// The keyword location is itself the element schema, applied to each element in turn; data that is
// not an array gets no records.
NameSet checkItems(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Descends into the members that are present and notes the absent ones. The returned set is empty,
// so being listed under "properties" does not account for a member.
NameSet checkProperties(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// The parameter is an object with "$array_ref", an absolute pointer into the data, and
// "itemProperty", the member whose texts are the allowed values.
NameSet checkRequiredIn(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Returns the listed names that the data object has and files MissingRequired for each one it
// lacks.
NameSet checkRequired(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);
// Returns the same set as checkRequired would for the same list, but files no MissingRequired.
NameSet checkOptional(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&);

} // namespace jsv
