/*
 * Ties a node of the graph and the layout of its data to a model component. The layout comes
 * either from the record at construction or, through setModelComponent and setProperties, from the
 * record that arrives with the component.
 */
#include "Content.h"

#include "KorvException.h"

namespace setup {

Content::Content(std::int32_t id, const model::EntityProps& record, std::string description,
                 std::int32_t kernelId)
    : ProcessingNode(id, record.name),
      Substance(record.type, static_cast<std::uint32_t>(record.size)),
      description(std::move(description)),
      kernelId(kernelId) {}

Content::Content(std::int32_t id, std::string description, std::int32_t kernelId)
    : ProcessingNode(id, std::string()), description(std::move(description)), kernelId(kernelId) {}

void Content::setModelComponent(api::IBase* newComponent, const model::EntityProps& record) {
  component = newComponent;
  setProperties(newComponent, record);
  markLinked();
}

void Content::setProperties(api::IBase* source, const model::EntityProps& record) {
  name = source->getPath();
  // A content that already has a type keeps its type, size and kernelPlan; only the name has
  // changed to the component's path.
  if (getType() != KR_NODATA) return;
  KORV_ASSERT(record.type != KR_NODATA, "setup/Content", "trying to assign KR_NODATA type to a content");
  KORV_ASSERT(record.size != 0, "setup/Content", "trying to initialize data with zero-size");
  setType(record.type, static_cast<std::uint32_t>(record.size));
  // Reached only when the layout was taken over just above.
  if (getKernelID() >= 0) kernelPlan = true;
}

api::IBase* Content::getParentComponent(std::int32_t id) { return getParent(id)->getModelComponent(); }

void Content::finish(const std::int32_t& mode) {
  ProcessingNode::finish(mode);
  lock();
}

}  // namespace setup
