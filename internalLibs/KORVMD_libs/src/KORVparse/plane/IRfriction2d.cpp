/*
 * Reads and checks the friction settings of a 2D region: the law, a default value for the cells,
 * an optional table of values by material index, side-wall friction and friction from grain size.
 * Defaults are kept once as text, from which both the tags and the members take them. The tags
 * fill the members, some of them only under a condition on another tag. Validation then looks at
 * what single tags cannot see: whether bed material exists, whether the index table is used and
 * complete, and whether the values suit the chosen law.
 */
#include "KORVparse/plane/IRfriction2d.h"

#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/FrictionPlausibility.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// The defaults are text because the tags take them in that form; resetMembers converts the same
// constants to numbers, so the documented default and the initial member value cannot drift apart.
const std::string undefined = "undefined";
// Lies outside the ranges of the tags that use it, not negative for default_friction and positive
// for wall_friction_factor, so a member still at -1 shows that no value was given.
const std::string unset = "-1.0";
const std::string no = "no";
const std::string stricklerFactor = "21.1";
const std::string fixedBedD90 = "10.0";
const std::string roughnessFactor = "3.0";

}  // namespace

IRfriction2d::IRfriction2d(InputBlock* logicalParent)
    : InputBlock("FRICTION", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

// Besides its own tags, the block for one occurrence in the input gets its link to the HYDRAULICS
// block, through which validate reaches the morphology of the region.
IRfriction2d::IRfriction2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  parent_ = actualParentAs<IRhydr2d>(*this);
}

// Must cover the same defaults as defineTags. The lists are emptied as well, so that nothing but
// the input fills them.
void IRfriction2d::resetMembers() {
  using KORVtools::toDouble;
  type_ = undefined;
  default_friction_ = toDouble(unset);
  input_type_ = undefined;
  wall_friction_ = undefined;
  wall_friction_factor_ = toDouble(unset);
  grain_size_friction_ = no;
  fixed_bed_d90_ = toDouble(fixedBedD90);
  strickler_factor_ = toDouble(stricklerFactor);
  roughness_factor_ = toDouble(roughnessFactor);
  index_.clear();
  friction_.clear();
}

std::string IRfriction2d::getShortDescription() const {
  return "Defines everything related to the friction term of the shallow-water equations. "
         "Friction values are often used to calibrate a model.";
}

std::string IRfriction2d::getLongDescription() const {
  return "The friction law is one of <ul><li><b>manning</b>: Manning's n</li>"
         "<li><b>strickler</b>: Strickler's kstr</li>"
         "<li><b>chezy</b>, <b>darcy</b>, <b>yalin</b>: logarithmic laws from the equivalent "
         "sand roughness ks</li>"
         "<li><b>bezzola</b>: the logarithmic law of the roughness sublayer yR</li></ul>"
         "Every cell without an explicit value gets the default_friction. With the "
         "material-index technique (input_type = index_table) every cell carries an integer "
         "material index of the mesh, and the cells of one index share their friction value, "
         "given in 'friction' in the order of 'index'.<br/>"
         "Side-wall friction at wall boundaries can be taken into account (wall_friction = on) "
         "or switched off.";
}

std::string IRfriction2d::getExample() const {
  return "[...]\n"
         "FRICTION\n"
         "{\n"
         "   type = manning\n"
         "   default_friction = 0.033\n"
         "   input_type = index_table\n"
         "   index = ( 1 2 )\n"
         "   friction = ( 0.033 0.038 )\n"
         "   wall_friction = off\t\t// disables wall friction\n"
         "}\n"
         "[...]\n";
}

// Returns the number of errors; the warnings on unused or implausible values do not count. After
// the inherited checks the tests are independent of each other, so the user sees all their
// messages in one pass.
int IRfriction2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // Friction from grain size needs the grains of a bed material. The region is reached over two
  // parent links, and where one of them is null the test is left out instead of failing.
  if (grain_size_friction_ == "yes" && parent_ != nullptr && parent_->parent_ != nullptr) {
    const IRmorph2d* morphology = parent_->parent_->morph_ptr;
    if (morphology == nullptr || morphology->bedmat_ptr == nullptr) {
      addError(
          "It is not allowed to set grain_size_friction to \"on\" if no bed material is "
          "defined.");
      ++errors;
    }
  }
  // Values without the index_table switch are only warned of, because the run can still go on with
  // default_friction.
  if ((input_type_ == undefined || input_type_.empty()) && (!index_.empty() || !friction_.empty()))
    addWarning(
        "You have defined values for the 'index' or 'friction' tags. But these values "
        "will never be used because the 'input_type' is not set to 'index_table' !");
  // The lists are paired by position, so index = ( 1 2 ) with friction = ( 0.033 ) would leave
  // index 2 without a value. The sizes must match even when input_type is not set.
  if (friction_.size() != index_.size()) {
    addError(
        "For each index defined in the tag 'index' a friction value has to be defined in "
        "the tag 'friction'.");
    ++errors;
  }
  // values and where run in parallel, each value with the text that names it in a warning. The
  // default always comes first, followed by the table entries.
  std::vector<double> values{default_friction_};
  std::vector<std::string> where{"default_friction = " + KORVtools::toString(default_friction_)};
  // The loop ends at the shorter list, since unequal sizes were reported above but did not end the
  // method. Without index_table it does not run at all, so unused values are not judged. For index
  // = ( 1 2 ), friction = ( 0.033 0.038 ) and a default of 0.033, values becomes 0.033, 0.033,
  // 0.038.
  for (std::size_t i = 0; i < friction_.size() && i < index_.size() && input_type_ == "index_table"; ++i) {
    values.push_back(friction_[i]);
    where.push_back("The friction value " + KORVtools::toString(friction_[i]) + " of the index " +
                    std::to_string(index_[i]));
  }
  // What is plausible depends on the law, as the same number can suit one and not another: around
  // 0.03 is usual for Manning's n, around 33 for Strickler's kstr. An odd value may still be
  // intended, so it only gives a warning.
  if (const auto implausible = implausibleFriction(type_, values, where)) addWarning(*implausible);
  return errors;
}

std::unique_ptr<InputBlock> IRfriction2d::createActual(InputBlock* actualParent) {
  return makeActual<IRfriction2d>(actualParent);
}

void IRfriction2d::defineTags() {
  // Ties a tag to grain_size_friction = yes. It takes the tag by value and moves it on, so
  // ownership passes through to the wrapped tag that is returned. The three tags wrapped this way
  // share one condition, which is changed here.
  const auto onGrainSize = [](std::unique_ptr<InputTag> tag) {
    return usedIf(std::move(tag), "grain_size_friction", "yes");
  };
  addLogicalTag(textTag("type",
                        "Friction law: Manning's n ('manning'), Strickler's kstr ('strickler'), "
                        "or a logarithmic law from the equivalent sand roughness ks ('chezy', "
                        "'darcy', 'yalin') or from the roughness sublayer yR ('bezzola').",
                        "", undefined, this, &type_,
                        {"manning", "strickler", "chezy", "darcy", "yalin", "bezzola"},
                        Presence::Mandatory));
  // Mandatory, because with or without an index table there can be cells that no other value
  // covers. Zero is within the range, a negative value is not.
  addLogicalTag(realTag("default_friction",
                        "Friction value of every cell that gets no other value; it must match "
                        "the law (e.g. 0.03 for Manning, 33 for Strickler).",
                        "", unset, this, &default_friction_,
                        "[s/m^(1/3)] Manning, [m^(1/3)/s] Strickler, [m] equivalent sand "
                        "roughness.",
                        notNegativeRealRange(), Presence::Mandatory));
  // Optional, with index_table as its sole allowed value; leaving the tag out is the way to do
  // without the table.
  addLogicalTag(textTag("input_type", "'index_table' switches the material-index technique on.", "",
                        undefined, this, &input_type_, {"index_table"}));
  // index and friction are demanded under the same condition, as one list has no meaning without
  // the other.
  addLogicalTag(requiredIf(integerListTag("index", "Material indices, in the order of 'friction'.",
                                          this, &index_, {}, Presence::Mandatory),
                           "input_type", {"index_table"}));
  addLogicalTag(requiredIf(realListTag("friction", "Friction values, in the order of 'index'.",
                                       this, &friction_, "", 0, Presence::Mandatory),
                           "input_type", {"index_table"}));
  addLogicalTag(textTag("wall_friction", "Side-wall friction at wall boundaries 'on' or 'off'.", "",
                        undefined, this, &wall_friction_, {"on", "off"}, Presence::Mandatory));
  // Used only with wall_friction = on. Its default of -1 stands for a factor not given, in which
  // case the walls take the bed values.
  addLogicalTag(usedIf(realTag("wall_friction_factor",
                               "Friction coefficient of the side walls; without it the walls "
                               "take the bed values.",
                               "", unset, this, &wall_friction_factor_, "", positiveRealRange()),
                       "wall_friction", "on"));
  addLogicalTag(textTag("grain_size_friction",
                        "Friction from the grain size of the bed material (experimental; meant "
                        "for runs with bed-load transport).",
                        no, no, this, &grain_size_friction_, {"no", "yes"}));
  addLogicalTag(onGrainSize(realTag(
      "strickler_factor", "Factor of k_strickler = strickler_factor / d90^(1/6).", stricklerFactor,
      stricklerFactor, this, &strickler_factor_, "", positiveRealRange())));
  addLogicalTag(onGrainSize(realTag("fixed_bed_d90",
                                    "d90 used for the friction where erosion has reached the "
                                    "fixed bed and no sediment is left.",
                                    fixedBedD90, fixedBedD90, this, &fixed_bed_d90_, "[mm]",
                                    positiveRealRange())));
  // With the defaults, a fixed-bed d90 of 10 mm and a factor of 3.0 give ks = 30 mm.
  addLogicalTag(onGrainSize(realTag("roughness_factor", "Factor of ks = d90 * roughness_factor.",
                                    roughnessFactor, roughnessFactor, this, &roughness_factor_, "",
                                    positiveRealRange())));
}

}  // namespace KORVparse
