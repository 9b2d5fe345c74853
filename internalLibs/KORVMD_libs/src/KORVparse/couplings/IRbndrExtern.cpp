/*
 * Declares the BOUNDARY block of an external sub-domain: its two tags, their defaults and its link
 * to the enclosing block. One constructor builds the definition under a logical parent, the other
 * an actual block that also records its parent. Both set the defaults first, then define the tags,
 * which receive the addresses of the members name and type, and then register these two as key
 * tags.
 */
#include "KORVparse/couplings/IRbndrExtern.h"

#include "KORVparse/tree/LinkedBlock.h"

#include "KORVparse/couplings/IRkorvextern.h"
#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

namespace KORVparse {

IRbndrExtern::IRbndrExtern(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
}

IRbndrExtern::IRbndrExtern(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
  // Only this constructor sets parent_; validate() insists on it once the inherited checks have
  // passed.
  parent_ = actualParentAs<IRkorvextern>(*this);
}

void IRbndrExtern::resetMembers() {
  name = Korvella::defaults::external::boundaryName;
  type = Korvella::defaults::external::boundaryType;
}

std::string IRbndrExtern::getShortDescription() const {
  return "Defines boundary conditions for KORVextern subdomain. ";
}

std::string IRbndrExtern::getLongDescription() const {
  return "A boundary condition requires its type; the water outflow of a rainfall-runoff model, "
         "for example, is a 'discharge' boundary. The boundary must be named: by its name it is "
         "coupled with boundaries of other sub-domains in the coupling process. Every further "
         "boundary condition needs a BOUNDARY block of its own.";
}

std::string IRbndrExtern::getExample() const {
  return "BOUNDARY\n"
         "{\n"
         "   type = discharge\n"
         "   name = external_inflow \n"
         "}\n";
}

int IRbndrExtern::validate() {
  // Errors found by the inherited checks are returned first, so the assertion below is reached
  // only for a block that passed them.
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  KORV_ASSERT(this->parent_ != nullptr, "KORVparse/couplings/IRbndrExtern", "");
  return errors;
}

std::unique_ptr<InputBlock> IRbndrExtern::createActual(InputBlock* actualParent) {
  return makeActual<IRbndrExtern>(actualParent);
}

void IRbndrExtern::defineTags() {
  addLogicalTag(std::make_unique<InputTagString>(
      "name",
      "Every boundary condition may be given a name which can be used further for coupling. ", "",
      Korvella::defaults::external::boundaryName, this, false, false, initRestrictedValues(false),
      &name, std::make_unique<InputTagValidatorOneWord>()));
  // The restricted list holds discharge alone, so groundwater, though described in the help text,
  // is not among the accepted values. The leading 1 is the number of values that follow and must
  // change together with the list.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Kind of boundary condition:<ul><li><b>discharge</b>: an outflow discharge boundary "
      "condition of the external sub-domain</li><li><b>groundwater</b>: not implemented "
      "yet</li></ul>At the moment only a discharge boundary is possible, but special and more "
      "complex boundary conditions may be implemented.",
      "", Korvella::defaults::external::boundaryType, this, true, false,
      makeRestrictedValues(1, "discharge"), &type, nullptr));
}

}  // namespace KORVparse
