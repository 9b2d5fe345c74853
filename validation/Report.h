// The plain-text report of a validation: one line per error or warning, in collection
// order, "<location>: Error: <message>" or "<location>: Warning: <message>", with "/"
// standing for the document root. Annotations have no message and no line.
#pragma once

#include "AnnotationCollection.h"

#include <string>

namespace jsv {

// Level prefix and message of one record; empty for annotations.
std::string messageOf(const Annotation& annotation);

// Location text, ": " and messageOf; empty when the message is.
std::string reportLine(const Pointer& location, const Annotation& annotation);

// The non-empty lines, separated by line ends, without a final line end.
std::string buildReport(const AnnotationCollection& collection);

} // namespace jsv
