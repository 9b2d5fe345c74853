/*
 * Reads a named grain mixture and checks its volume fractions against the GRAIN_CLASS block beside
 * it. Both constructors reset the members, register the tags bound to them and declare the name as
 * key. Validation runs the inherited checks first and goes on to the fractions only when these
 * find nothing, then counts its own errors on top of each other.
 */
#include "KORVparse/bedmaterial/IRmixtr.h"

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

#include <cmath>

namespace KORVparse {

// Serves both as the starting value of name and as the default text of its tag.
const std::string IRmixtr::unnamed = "unnamed_mixture";

IRmixtr::IRmixtr(InputBlock* logicalParent) : InputBlock("MIXTURE", logicalParent, true, true) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
}

IRmixtr::IRmixtr(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
}

void IRmixtr::resetMembers() {
  name = unnamed;
  volumeFractions.clear();
}

std::string IRmixtr::getShortDescription() const {
  return "This block allows the definition of a grain mixture. ";
}

std::string IRmixtr::getLongDescription() const {
  return "The volume fractions follow the order of the grain class list; a class absent from the "
         "mixture has 0 and cannot be left out, and the fractions add up to 100. Several "
         "mixtures make sense only with several grain classes; a single grain mixture has "
         "'volume_fraction = ( 100 )'.";
}

std::string IRmixtr::getExample() const {
  return "GRAIN_CLASS\n{\n   diameters = ( 5 21 46 )\n}\n"
         "MIXTURE\n{\n   name = mixture1\n   volume_fraction = ( 30 50 20 )\n}\n"
         "MIXTURE\n{\n   name = mixture2\n   volume_fraction = ( 30 40 30 )\n}\n";
}

const IRgrainclass* IRmixtr::getGrainClassBlock() {
  // Looks for a sibling under the same parent; the result is null if the block is absent or of
  // another type.
  return dynamic_cast<const IRgrainclass*>(getBlockByPath("../GRAIN_CLASS"));
}

int IRmixtr::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  // An empty list skips the sum test, but still fails the count test below once grain classes
  // exist.
  if (!volumeFractions.empty()) {
    double sum = 0.0;
    for (std::size_t i = 0; i < volumeFractions.size(); ++i) {
      if (volumeFractions[i] < 0.0) {
        // The index in this message starts at 0, so "Volume fraction 0" is the first grain class.
        addError("Volume fraction " + std::to_string(i) +
                 " is negative: " + KORVtools::toString(volumeFractions[i]));
        ++errors;
      }
      // Negative fractions enter the sum too: ( -10 60 50 ) adds up to 100 and yields only the
      // error for its sign.
      sum += volumeFractions[i];
    }
    // The tolerance absorbs rounding in the sum, not rounded input: ( 33.33 33.33 33.33 ) gives
    // 99.99 and is refused. With no negative entry, this test also keeps a single fraction from
    // exceeding 100 noticeably.
    if (std::fabs(sum - 100.0) > 1e-6) {
      addError("All volume fractions of MIXTURE '" + name +
               "' should add up to 100.0 percent but I get " + KORVtools::toString(sum));
      ++errors;
    }
  }
  const IRgrainclass* grains = getGrainClassBlock();
  if (grains == nullptr) {
    addError("No grain classes found, but required. Please complete your input.");
    // Returns early because the count test below reads the diameters through this pointer.
    return errors + 1;
  }
  // Fractions belong to classes by position, so ( 50 50 ) fails with three diameters although it
  // adds up to 100.
  if (volumeFractions.size() != grains->diameters.size()) {
    addError("MIXTURE '" + name + "' has " + std::to_string(volumeFractions.size()) +
             " entries in volume_fraction but GRAIN_CLASS has " +
             std::to_string(grains->diameters.size()) +
             " diameters defined, but I expect the same number of entries");
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRmixtr::createActual(InputBlock* actualParent) {
  return makeActual<IRmixtr>(actualParent);
}

void IRmixtr::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "Name by which soils, boundaries and sources refer to this mixture.", "",
                           unnamed, this, &name, Presence::Mandatory));
  addLogicalTag(std::make_unique<InputTagList<double>>(
      "volume_fraction",
      "Volume fraction of each grain class in percent, between 0 and 100, in the order of the "
      "grain class list; 0 for a class absent from the mixture. All fractions add up to 100.",
      "", "", this, true, false, &volumeFractions, "[0-100]", std::vector<std::string>{}, "[%]",
      std::make_unique<WhiteSpaceListParser<double>>(0)));
}

}  // namespace KORVparse
