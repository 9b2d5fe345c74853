/*
 * Rewrites the friction tags of a span of cross sections as one all-or-nothing step. The raw tag
 * texts of the whole span are copied first; then each section gets one value per slice, equal
 * neighbours are merged and the result goes into two tags. A refused value surfaces as
 * std::runtime_error, on which the copies are put back and the error passes on to the caller.
 */
#include "FrictionAssignment.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParseError.h"

#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Korvella {

namespace {

const char* const frictionTags[] = {"friction_slice_indexes", "friction_coefficients",
                                    "friction_ranges"};

// The raw values of the friction tags of a section (none for an absent tag), to undo a run.
struct FrictionTags {
  KORVparse::IRGeo1DCrossSection* section;
  // Entry k belongs to frictionTags[k]; restore() relies on this order.
  std::vector<std::optional<std::string>> raw;
};

FrictionTags remember(KORVparse::IRGeo1DCrossSection& section) {
  FrictionTags kept{&section, {}};
  for (const char* name : frictionTags)
    kept.raw.push_back(section.getNumTagsNamed(name) > 0
                           ? std::optional<std::string>(section.getTagNamed(name, 0)->getRawValue())
                           : std::nullopt);
  return kept;
}

void restore(const FrictionTags& kept) {
  for (std::size_t k = 0; k < kept.raw.size(); ++k) {
    // Tags the run created go too, so one that was absent before is absent again.
    while (kept.section->getNumTagsNamed(frictionTags[k]) > 0)
      kept.section->deleteTag(kept.section->getTagNamed(frictionTags[k], 0));
    if (!kept.raw[k]) continue;
    try {
      kept.section->createTag(frictionTags[k])->setValue(*kept.raw[k]);
    } catch (const KORVparse::InputParseError&) {
      // The value stood in the file before; its errors show as they did.
    }
  }
}

void write(KORVparse::IRGeo1DCrossSection& section, const std::string& tag,
           const std::string& value) {
  // An existing tag is reused, so a second run overwrites the value instead of adding another tag.
  KORVparse::InputTag* target =
      section.getNumTagsNamed(tag) > 0 ? section.getTagNamed(tag, 0) : section.createTag(tag);
  try {
    target->setValue(value);
  } catch (const KORVparse::InputParseError& error) {
    throw std::runtime_error("Cross section '" + section.cs_name + "', tag '" + tag +
                             "': the value " + value + " is refused: " + error.message);
  }
}

void assignSection(KORVparse::IRGeo1DCrossSection& section, const FrictionValues& values) {
  // The range texts below are taken from node_coord_strings, so these are refreshed first.
  section.updateNodeCoordStrings();
  if (section.getNumTagsNamed("friction_slice_indexes") > 0)
    section.deleteTag(section.getTagNamed("friction_slice_indexes", 0));
  const int n = section.getNumNodes();
  std::vector<double> value;
  // Slice i lies between nodes i and i + 1, so n nodes give n - 1 values.
  for (int i = 0; i + 1 < n; ++i)
    value.push_back(section.isSliceBottom(i)        ? values.bottom
                    : section.isSliceMainChannel(i) ? values.mainChannel
                                                    : values.floodplain);
  std::ostringstream ranges;
  std::ostringstream coefficients;
  // Node t starts the current run. Slice values 30, 30, 40, 40 on five nodes close (y0,y2) with 30
  // at i = 2 and (y2,y4) with 40 at i = 4.
  for (int t = 0, i = 1; i < n; ++i) {
    // The last node closes the final run; testing for it first also keeps value[i] within its n -
    // 1 entries.
    if (i != n - 1 && value[static_cast<std::size_t>(i)] == value[static_cast<std::size_t>(t)])
      continue;
    if (t > 0) {
      ranges << ",";
      coefficients << ",";
    }
    ranges << "(" << section.node_coord_strings[static_cast<std::size_t>(t)][0] << ","
           << section.node_coord_strings[static_cast<std::size_t>(i)][0] << ")";
    coefficients << value[static_cast<std::size_t>(t)];
    t = i;
  }
  write(section, "friction_coefficients", "(" + coefficients.str() + ")");
  write(section, "friction_ranges", "(" + ranges.str() + ")");
}

}  // namespace

void assignFriction(KORVparse::IRGeo1DInputRoot& root, std::size_t first, std::size_t last,
                    const FrictionValues& values) {
  std::vector<FrictionTags> before;
  for (std::size_t c = first; c <= last; ++c)
    before.push_back(remember(root.getCrossSectionDef(c)));
  try {
    for (std::size_t c = first; c <= last; ++c) assignSection(root.getCrossSectionDef(c), values);
  } catch (const std::runtime_error&) {
    for (const FrictionTags& kept : before) restore(kept);
    throw;
  }
}

}  // namespace Korvella
