/*
 * Declares the friction keywords of a river chain, gives the members behind them their start
 * values and checks the result. Both constructors first reset the members and then define the
 * tags, which receive the addresses of those members. Validation looks beyond the block only after
 * the inherited checks have passed: it goes by path to GEOMETRY for the friction values of the
 * slices and to MORPHOLOGY for the bed material. Implausible values lead to a warning, while
 * grain-size friction without bed material is an error.
 */
#include "KORVparse/chain/IRfriction1d.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/top/FrictionPlausibility.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// These texts serve both resetMembers and defineTags, so the start value of a member and the
// default text of its tag cannot drift apart. "undefined" is neither of the two laws that type
// accepts, and -1.0 lies below the range of default_friction, so neither start value can pass for
// a real entry.
const std::string typeText = "undefined";
const std::string defaultFrictionText = "-1.0";
const std::string grainSizeFrictionText = "false";
const std::string stricklerFactorText = "21.1";
const std::string roughnessFactorText = "3.0";
// Used for the error text only; bedMaterialOf walks the same path in two steps.
const std::string bedMaterialPath = "../../MORPHOLOGY/BEDMATERIAL";

// The region's bed material, seen from FRICTION; null while any block on the way is absent or
// (in a tree whose morphology vocabulary is not complete) not defined.
InputBlock* bedMaterialOf(InputBlock& friction) {
  // The first step up leads from FRICTION to HYDRAULICS, the second to the region, whose
  // MORPHOLOGY is wanted.
  InputBlock* morphology = friction.getBlockByPath("../../MORPHOLOGY");
  if (morphology == nullptr) return nullptr;
  // The definitions are searched first, so that BEDMATERIAL is looked up by path only where
  // MORPHOLOGY knows that keyword.
  for (std::size_t k = 0; k < morphology->getLogicalNumBlocks(); ++k)
    if (morphology->getLogicalBlock(k)->getName() == "BEDMATERIAL")
      return morphology->getBlockByPath("BEDMATERIAL");
  return nullptr;
}

}  // namespace

IRfriction1d::IRfriction1d(InputBlock* logicalParent)
    : InputBlock("FRICTION", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRfriction1d::IRfriction1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The tags are bound to the members of one object, so an actual block defines its own set and
  // does not write into the members of its definition.
  resetMembers();
  defineTags();
}

// The numbers and the flag have no initialisers in the class; without this call they would be
// indeterminate until a tag sets them.
void IRfriction1d::resetMembers() {
  frictionType_ = typeText;
  defaultFriction_ = KORVtools::toDouble(defaultFrictionText);
  grainSizeFriction_ = KORVtools::parseBool(grainSizeFrictionText);
  stricklerFactor_ = KORVtools::toDouble(stricklerFactorText);
  roughnessFactor_ = KORVtools::toDouble(roughnessFactorText);
}

std::string IRfriction1d::getShortDescription() const {
  return "The block deals with all influences on the source term in the equations concerning "
         "the friction. ";
}

std::string IRfriction1d::getLongDescription() const {
  return "The block declares the default friction law (keyword type) and the default friction "
         "value (keyword default_friction); values declared in the topography file overwrite "
         "them. At the moment only Strickler is available as friction concept (Manning values "
         "are converted). With a MORPHOLOGY and a BEDMATERIAL block the program can compute a "
         "friction from the grain sizes of the soil when grain_size_friction is set to 'yes': "
         "from the d90 of the grain mixture in the transport-active zones with the relation "
         "RI-1.25. The factor is usually 21 and can be set with the keyword strickler_factor.";
}

std::string IRfriction1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   FRICTION\n"
         "   {\n"
         "      type = strickler\n"
         "      default_friction = 30\n"
         "      grain_size_friction = no\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors. Inherited errors end the validation at once, so the checks across
// blocks see only values that passed on their own. The plausibility warning comes before the
// bed-material check and therefore appears even when that check fails.
int IRfriction1d::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  warnOfImplausibleValues();
  // Bed material is demanded only when the tag is present and set to yes.
  if (getNumTagsNamed("grain_size_friction") == 0) return 0;
  if (grainSizeFriction_ && bedMaterialOf(*this) == nullptr) {
    addError("Tag 'grain_size_friction' = 'yes' requires block '" + bedMaterialPath + "'");
    return 1;
  }
  return 0;
}

// The block's default friction and the slices' values of the geometry file, under the law of the
// block.
void IRfriction1d::warnOfImplausibleValues() {
  // The two lists run in parallel: where[k] tells the origin of values[k], so every push to one
  // needs a push to the other. With a default of 30 and one section holding the frictions 28 and
  // 35, both lists have three entries, the default first.
  std::vector<double> values{defaultFriction_};
  std::vector<std::string> where{"default_friction = " + KORVtools::toString(defaultFriction_)};
  // Without a GEOMETRY block or a readable file only the default friction is judged. geometryFile
  // reads the file itself if need be, so this works whether or not GEOMETRY has been validated
  // before. The loop covers all sections of the file, including those that cross_section_order
  // leaves out.
  const auto* geometry = dynamic_cast<const IRgeom1d*>(getBlockByPath("../../GEOMETRY"));
  if (const GeometryFile* file = geometry != nullptr ? geometry->geometryFile() : nullptr)
    for (const GeometrySection& section : file->sections)
      for (double value : section.frictions) {
        values.push_back(value);
        where.push_back("The friction value " + KORVtools::toString(value) + " of the cross section '" + section.name +
                        "' in the geometry file '" + file->path + "'");
      }
  if (const auto implausible = implausibleFriction(frictionType_, values, where)) addWarning(*implausible);
}

std::unique_ptr<InputBlock> IRfriction1d::createActual(InputBlock* actualParent) {
  return makeActual<IRfriction1d>(actualParent);
}

void IRfriction1d::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Friction law of all friction values of the chain: Strickler coefficients or Manning "
      "coefficients. No other law is available in 1D.",
      "strickler", typeText, this, false, false, makeRestrictedValues(2, "strickler", "manning"),
      &frictionType_, nullptr));
  // A value of 0 would make the chain frictionless, or divide by zero with Manning.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "default_friction",
      "Friction value of every cross-section slice for which the geometry file gives none, in "
      "the law chosen by type; it must be greater than 0.",
      "", defaultFrictionText, this, true, false, any, &defaultFriction_, positive, "",
      makeUnboundedRealRange()));
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "grain_size_friction",
      "'yes' computes the bed friction of slices that have a soil from the grain size of that "
      "soil. Experimental: useful only with active bed-load transport and not suited for "
      "calibration.",
      "no", grainSizeFrictionText, this, false, false, &grainSizeFriction_));
  // Both factors are wrapped in a condition on grain_size_friction, since they have a meaning only
  // when the friction comes from the grain size. With the default roughness factor of 3.0, a d90
  // of 0.05 gives a roughness height of 0.15.
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagNumber<double>>(
          "strickler_factor",
          "Factor of the friction computed from the grain diameter: Kstr = "
          "strickler_factor/(d90^1/6).",
          stricklerFactorText, stricklerFactorText, this, false, false, any, &stricklerFactor_,
          positive, "", makeUnboundedRealRange()),
      "grain_size_friction", "yes", true));
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagNumber<double>>(
          "roughness_factor",
          "Factor of the roughness height computed from the grain diameter: ks = "
          "roughness_factor * d90 (default 3.0).",
          roughnessFactorText, roughnessFactorText, this, false, false, any, &roughnessFactor_,
          positive, "", makeUnboundedRealRange()),
      "grain_size_friction", "yes", true));
}

}  // namespace KORVparse
