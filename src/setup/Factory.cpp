#include "Factory.h"

#include "SetupCheck.h"

namespace setup::Factory {

namespace {

constexpr const char* source = "setup/Factory";

std::int32_t planKernel(const ContentCatalogue& catalogue, std::int32_t id) {
  for (const auto& [kernel, content] : catalogue.components.kernels)
    if (content == id) return static_cast<std::int32_t>(kernel);
  return -1;
}

}  // namespace

std::unique_ptr<Content> createContent(const ContentCatalogue& catalogue, std::int32_t id) {
  const auto description = catalogue.descriptions.find(id);
  SETUP_CHECK(source, description != catalogue.descriptions.end(),
              "content description not found for <id=" + std::to_string(id) + ">");
  const std::int32_t kernel = planKernel(catalogue, id);
  const auto record = catalogue.temporaryProperties.find(id);
  if (record == catalogue.temporaryProperties.end())
    return std::make_unique<Content>(id, description->second, kernel);
  const model::EntityProps& properties = record->second;
  SETUP_CHECK(source, properties.type != KR_NODATA, "trying to assign KR_NODATA type to a content");
  SETUP_CHECK(source, properties.size != 0 || properties.type == KR_MESH,
              "trying to initialize data with zero-size");
  return std::make_unique<Content>(id, properties, description->second, kernel);
}

}  // namespace setup::Factory
