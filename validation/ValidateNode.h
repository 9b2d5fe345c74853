// The recursive walk of a validation: applies the schema node at a schema location to
// the data value at a data location, keyword by keyword in the schema's document order,
// then warns about every member of a data object that no keyword accounts for and walks
// such members' own members as unused too. Data faults become records in the collection;
// a schema that cannot be used throws InvalidSchemaException.
#pragma once

#include "AnnotationCollection.h"
#include "ValidationContext.h"

namespace jsv {

void validateNode(const ValidationContext& context, const Pointer& dataLocation,
                  const Pointer& schemaLocation, AbstractAnnotationCollection& collection);

} // namespace jsv
