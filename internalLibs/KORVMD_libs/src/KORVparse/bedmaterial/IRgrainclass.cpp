/*
 * Reads the list of grain diameters and checks that it starts above zero and rises strictly. The
 * order of the list matters beyond this block, because the volume fractions of a MIXTURE are
 * matched to it by position and count. Both constructors bind the list through defineTags.
 */
#include "KORVparse/bedmaterial/IRgrainclass.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRgrainclass::IRgrainclass(InputBlock* logicalParent)
    : InputBlock("GRAIN_CLASS", logicalParent, true, false) {
  defineTags();
}

IRgrainclass::IRgrainclass(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRgrainclass::getShortDescription() const {
  return "This block defines the mean diameters of ALL possibly occurring grains of the bed "
         "material in millimetres.";
}

std::string IRgrainclass::getLongDescription() const {
  return "Grain classes are characterised by a mean diameter; the mixtures then combine the "
         "classes in proportions. From a grading curve, the mean of two given diameters can serve "
         "as the diameter of a class and the material between them as that class's fraction.";
}

std::string IRgrainclass::getExample() const {
  return "GRAIN_CLASS\n{\n   diameters = ( 5 21 46 70 150 )\n}\n\n"
         "single grain size:\nGRAIN_CLASS\n{\n   diameters = ( 46 )\n}\n";
}

int IRgrainclass::validate() {
  const int errors = InputBlock::validate();
  // An empty list has to leave here, because front() on an empty vector is undefined.
  if (errors != 0 || diameters.empty()) return errors;
  // Testing the first diameter is enough, since strict ascent makes the others larger. The negated
  // comparison also rejects NaN, which a plain "<= 0" would let through.
  if (!(diameters.front() > 0.0)) {
    addError("Grain sizes must be > 0");
    return 1;
  }
  int found = 0;
  // Each neighbouring pair is judged by itself: ( 5 21 21 10 ) gives two errors, for 21 and 21 and
  // for 21 and 10. A single diameter has no pair and passes.
  for (std::size_t j = 1; j < diameters.size(); ++j)
    if (!(diameters[j - 1] < diameters[j])) {
      addError("Grain sizes must be in strictly ascending order");
      ++found;
    }
  return found;
}

std::unique_ptr<InputBlock> IRgrainclass::createActual(InputBlock* actualParent) {
  return makeActual<IRgrainclass>(actualParent);
}

void IRgrainclass::defineTags() {
  addLogicalTag(realListTag("diameters",
                            "Mean diameter of each grain class, from the smallest to the largest "
                            "grain. The number of diameters sets the number of grain classes; a "
                            "single grain simulation has one diameter.",
                            this, &diameters, "[mm]", 0, Presence::Mandatory));
}

}  // namespace KORVparse
