#include "ToyVocabulary.h"

namespace KORVparse::toy {

namespace {
const RestrictedValues anyValue = initRestrictedValues(false);
}

ToyC::ToyC(InputBlock* logicalParent) : InputBlock("C", logicalParent, false, false) {
  defineTags();
}

ToyC::ToyC(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

void ToyC::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "depth", "water depth", "", "0", this, false, false, anyValue, &depth,
      makeRealRange(true, true, 0.0, false, false, 0.0), "m", makeUnboundedRealRange()));
}

ToyB::ToyB(InputBlock* logicalParent) : InputBlock("B", logicalParent, false, true) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyC>(this));
  addKeyTagName("id");
}

ToyB::ToyB(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("id");
}

void ToyB::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<int>>("id", "identifier", "", "0", this, true,
                                                      false, anyValue, &id, makeUnboundedIntRange(),
                                                      "", makeUnboundedIntRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "value", "a value", "0.5", "0", this, false, false, anyValue, &value,
      makeUnboundedRealRange(), "", makeUnboundedRealRange()));
}

ToyP::ToyP(InputBlock* logicalParent) : InputBlock("P", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyB>(this));
}

ToyP::ToyP(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

void ToyP::defineTags() {
  addLogicalTag(
      std::make_unique<InputTagNumber<int>>("a", "a count", "", "7", this, false, false, anyValue,
                                            &a, makeIntRange(true, true, 0, false, false, 0), "",
                                            makeIntRange(true, true, 0, true, true, 100)));
  addLogicalTag(std::make_unique<InputTagString>("name", "a name", "", "", this, false, false,
                                                 anyValue, &name,
                                                 std::make_unique<InputTagValidatorOneWord>()));
  addLogicalTag(std::make_unique<InputTagStringStd>(
      "mode", "velocity option", "depth", "", this, false, false,
      makeRestrictedValues(2, "volume_area", "depth"), nullptr));
  addLogicalTag(
      std::make_unique<InputTagBoolean>("flag", "a switch", "", "no", this, false, false, &flag));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "real", "a fraction", "", "", this, false, false, anyValue, &real,
      makeRealRange(true, true, 0.0, true, true, 1.0), "-",
      makeRealRange(true, true, 0.1, true, true, 0.9)));
  addLogicalTag(std::make_unique<InputTagSlope>("slope", "bed slope", "", "-100.0", this, false,
                                                false, anyValue, &slope, makeUnboundedRealRange(),
                                                "per mill"));
  addLogicalTag(std::make_unique<InputTagPosition>("position", "monitored place", "", "", this,
                                                   false, &position, &region, nullptr));
  addLogicalTag(std::make_unique<InputTagFile>("file", "connections", "", "", this, false, false,
                                               anyValue, &file, "Data files (*.dat *.txt)",
                                               nullptr));
  addLogicalTag(std::make_unique<InputTagSeriesFile>(
      "series", "hydrograph", "", "", this, false, false, anyValue, &seriesName, &series, nullptr));
}

ToyRoot::ToyRoot() : InputBlock("TOY", nullptr, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyP>(this));
}

ToyRoot::ToyRoot(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

}  // namespace KORVparse::toy
