/*
 * Writes a parameter into its content as one item, always allocating before setting values. The
 * two scalar setters read the command file even when nothing is to be written, while storeSlots
 * takes finished values and leaves that decision to its caller.
 */
#include "ParameterStore.h"

#include "KorvException.h"

#include <cmath>

namespace setup {

void setIntegerParameter(api::IContent* content, api::ICommandFileReader* reader, const std::string& path,
                         std::int32_t defaultValue, bool write) {
  const std::int32_t value = path.empty() ? defaultValue : reader->getInt(path, defaultValue);
  if (!write) return;
  content->allocate(1);
  content->setInteger(value);
}

void setRealParameter(api::IContent* content, api::ICommandFileReader* reader, const std::string& path,
                      double defaultValue, bool write) {
  const double value = path.empty() ? defaultValue : reader->getDouble(path, defaultValue);
  if (!write) return;
  content->allocate(1);
  content->setReal(value);
}

void storeSlots(api::IContent* content, const std::vector<double>& slots) {
  KORV_ASSERT(slots.size() == content->getSize(), "KORVplane/setup/processing/ParameterStore",
              "parameter <" + content->getName() + ">: " + std::to_string(slots.size()) + " values for " +
                  std::to_string(content->getSize()) + " slots");
  content->allocate(1);
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    // Slots arrive as doubles; lround takes the nearest integer, so 1.9999999 is stored as 2,
    // where a plain cast would give 1.
    if (content->getType() == KR_INTEGER)
      content->setInteger(0, slot, static_cast<std::int32_t>(std::lround(slots[slot])));
    else
      content->setReal(0, slot, slots[slot]);
  }
}

}  // namespace setup
