/*
 * Turns one catalogue entry into a heap-allocated Content that the caller owns. The description
 * and the plan kernel are looked up for any id; the temporary properties then decide which of the
 * two Content constructors runs.
 */
#include "Factory.h"

#include "KorvException.h"

namespace setup::Factory {

namespace {

constexpr const char* source = "setup/Factory";

// Scans by value because the map is keyed by kernel, so the first kernel in iteration order whose
// plan content is id wins. The result -1 stands for no kernel.
std::int32_t planKernel(const ContentCatalogue& catalogue, std::int32_t id) {
  for (const auto& [kernel, content] : catalogue.components.kernels)
    if (content == id) return static_cast<std::int32_t>(kernel);
  return -1;
}

}  // namespace

std::unique_ptr<Content> createContent(const ContentCatalogue& catalogue, std::int32_t id) {
  const auto description = catalogue.descriptions.find(id);
  KORV_ASSERT(description != catalogue.descriptions.end(), source,
              "content description not found for <id=" + std::to_string(id) + ">");
  const std::int32_t kernel = planKernel(catalogue, id);
  const auto record = catalogue.temporaryProperties.find(id);
  if (record == catalogue.temporaryProperties.end())
    return std::make_unique<Content>(id, description->second, kernel);
  const model::EntityProps& properties = record->second;
  KORV_ASSERT(properties.type != KR_NODATA, source, "trying to assign KR_NODATA type to a content");
  KORV_ASSERT(properties.size != 0 || properties.type == KR_MESH, source,
              "trying to initialize data with zero-size");
  return std::make_unique<Content>(id, properties, description->second, kernel);
}

}  // namespace setup::Factory
