/*
 * Registers the cross sections as sub-blocks of the geometry root, checks them against each other
 * and sorts them along the river. Both constructors link the blocks to the cross_sections list, on
 * which the other methods work. Validation compares sections only after the inherited checks pass,
 * and of its own findings only a repeated name counts as an error. Sorting has to change the block
 * order and the pointer list together.
 */
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KorvException.h"

#include <set>

namespace KORVparse {

// This constructor also registers the section block as a permitted child; the other one takes its
// definition from the logical master.
IRGeo1DInputRoot::IRGeo1DInputRoot(InputBlock* logicalParent)
    : Visitable("KORVCHAIN_GEOMETRY", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRGeo1DCrossSection>(this));
  linkSubBlocks();
}

IRGeo1DInputRoot::IRGeo1DInputRoot(InputBlock* logicalMaster, InputBlock* actualParent)
    : Visitable(logicalMaster, actualParent) {
  linkSubBlocks();
}

void IRGeo1DInputRoot::linkSubBlocks() {
  links_.list("CROSS_SECTION", cross_sections, "cross_sections");
}

std::string IRGeo1DInputRoot::getShortDescription() const { return ""; }

int IRGeo1DInputRoot::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  std::set<std::string> names;
  for (std::size_t k = 0; k < cross_sections.size(); ++k) {
    const IRGeo1DCrossSection& section = *cross_sections[k];
    const std::string number = "Cross section number " + std::to_string(k + 1);
    if (!names.insert(section.cs_name).second) {
      addError(number + " has a name '" + section.cs_name +
               "' which is already used by another one");
      ++errors;
    }
    // Equal distances warn as well, because the test asks for a strict increase. Warnings are not
    // added to the returned count.
    if (k > 0 && !(section.distance_coord > cross_sections[k - 1]->distance_coord))
      addWarning(number + " named '" + section.cs_name +
                 "' has a smaller distance coordinate than the previous");
  }
  if (!haveSameFixpointCounts()) {
    // front() is valid here: the counts can only differ when sections exist.
    const std::size_t first = cross_sections.front()->interpolation_fixpoints.size();
    for (std::size_t k = 1; k < cross_sections.size(); ++k) {
      const IRGeo1DCrossSection& section = *cross_sections[k];
      if (section.interpolation_fixpoints.size() != first)
        addWarning("Cross section number " + std::to_string(k + 1) + " named '" + section.cs_name +
                   "' has " + std::to_string(section.interpolation_fixpoints.size()) +
                   " interpolation_fixpoints, while the first cross section has " +
                   std::to_string(first));
    }
  }
  return errors;
}

std::unique_ptr<InputBlock> IRGeo1DInputRoot::logicalClone() const {
  return std::make_unique<IRGeo1DInputRoot>();
}

std::unique_ptr<InputBlock> IRGeo1DInputRoot::createActual(InputBlock* actualParent) {
  return makeActual<IRGeo1DInputRoot>(actualParent);
}

void IRGeo1DInputRoot::defineTags() {}

// The index runs from 0, while the validation messages number sections from 1.
IRGeo1DCrossSection& IRGeo1DInputRoot::getCrossSectionDef(std::size_t ii) {
  KORV_ASSERT(ii < cross_sections.size(), "KORVparse/chain/IRGeo1DInputRoot", "");
  return *cross_sections[ii];
}

const IRGeo1DCrossSection& IRGeo1DInputRoot::getCrossSectionDef(std::size_t ii) const {
  KORV_ASSERT(ii < cross_sections.size(), "KORVparse/chain/IRGeo1DInputRoot", "");
  return *cross_sections[ii];
}

void IRGeo1DInputRoot::sortCrossSectionsByDistance() {
  if (cross_sections.size() < 2) return;
  // Bubble sort, since blocks are exchanged with their next neighbour only. The strict comparison
  // leaves equal distances in place, which also lets the loop end. Distances 5, 2, 4 become 2, 4,
  // 5 in the first pass, and the second finds nothing to swap.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < cross_sections.size(); ++i)
      if (cross_sections[i]->distance_coord > cross_sections[i + 1]->distance_coord) {
        swapWithNext(i);
        std::swap(cross_sections[i], cross_sections[i + 1]);
        swapped = true;
      }
  }
}

// Without sections the loop body never runs, so front() is not reached and the result is true.
bool IRGeo1DInputRoot::haveSameFixpointCounts() const {
  for (const IRGeo1DCrossSection* section : cross_sections)
    if (section->interpolation_fixpoints.size() !=
        cross_sections.front()->interpolation_fixpoints.size())
      return false;
  return true;
}

}  // namespace KORVparse
