// setup::Factory::createContent: one new content built from the content catalogue.
//
// A content with temporary properties gets its name, type and size from them; any other gets
// an empty name and no data, and takes both from its model component when the graph is built.
// A content that is some kernel's plan content knows that kernel. Failures are condition
// reports of unit "setup/Factory": no description, temporary properties of type KR_NODATA, or
// of size 0 for a type other than KR_MESH.
#pragma once

#include "Content.h"
#include "ContentCatalogue.h"

#include <memory>

namespace setup::Factory {

std::unique_ptr<Content> createContent(const ContentCatalogue& catalogue, std::int32_t id);

}  // namespace setup::Factory
