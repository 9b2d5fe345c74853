// Storing parameter values in a content: the routines that the parameter contents, the set
// sizes and the counts of the setup share.
//
// setIntegerParameter / setRealParameter read one number at a command-file path (silently, the
// default when absent) and, when writing, store it as the content's only item. With an empty
// path they store the default, which is how a set size or a count becomes a content.
// storeSlots stores the slots of a several-slot parameter as one item, converted to the
// content's type.
#pragma once

#include "IContent.h"
#include "dataio/ICommandFileReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

void setIntegerParameter(api::IContent* content, api::ICommandFileReader* reader, const std::string& path,
                         std::int32_t defaultValue, bool write);
void setRealParameter(api::IContent* content, api::ICommandFileReader* reader, const std::string& path,
                      double defaultValue, bool write);
void storeSlots(api::IContent* content, const std::vector<double>& slots);

}  // namespace setup
