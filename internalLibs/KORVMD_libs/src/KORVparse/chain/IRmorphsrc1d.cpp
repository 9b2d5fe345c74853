/*
 * Collects the external sediment sources of a 1D morphology and refuses two of the same kind at
 * one cross section. The definition registers the EXTERNAL_SOURCE block type, both constructors
 * link the list extsrc_ptrV to it, and validate goes through that list once the inherited checks
 * have passed.
 */
#include "KORVparse/chain/IRmorphsrc1d.h"

#include "KORVparse/chain/IRmorph1d.h"

#include <set>
#include <utility>

namespace KORVparse {

namespace {

// The kinds of source of which a cross section takes one, as the message names them.
std::string kindOf(const std::string& type) {
  // Both discharge forms give the same text, which makes them one kind for validate: one of each
  // at the same cross section is a conflict.
  if (type == "sediment_discharge" || type == "coupling_sediment_discharge")
    return "'sediment_discharge' or 'coupling_sediment_discharge'";
  return "'" + type + "'";
}

}  // namespace

IRmorphsrc1d::IRmorphsrc1d(InputBlock* logicalParent)
    : LinkedBlock("SOURCE", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRmorphextsrc1d>(this));
  linkSubBlocks();
}

IRmorphsrc1d::IRmorphsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRmorph1d>(*this)) {
  // The parent is set only here, so code that may meet the definition has to test it for null.
  linkSubBlocks();
}

void IRmorphsrc1d::linkSubBlocks() { links_.list("EXTERNAL_SOURCE", extsrc_ptrV, "extsrc_ptrV"); }

std::string IRmorphsrc1d::getShortDescription() const {
  return "The SOURCE block  contains only external sources for sediment transport.For each such "
         "external source, a new inner EXTERNAL_SOURCE block has to be defined. ";
}

std::string IRmorphsrc1d::getLongDescription() const {
  return "The SOURCE block contains the external sources for sediment transport. ";
}

std::string IRmorphsrc1d::getExample() const {
  return "MORPHOLOGY\n{\n   [...]\n   SOURCE\n   {\n      EXTERNAL_SOURCE\n      {\n"
         "         [...]\n      }\n      EXTERNAL_SOURCE\n      {\n         [...]\n      }\n"
         "   }\n   [...]\n}\n";
}

int IRmorphsrc1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  std::set<std::pair<std::string, std::string>> seen;
  std::set<std::pair<std::string, std::string>> reported;
  for (const IRmorphextsrc1d* source : extsrc_ptrV) {
    const auto key = std::make_pair(source->crossSection, kindOf(source->type));
    // A key enters `reported` only when it is already in `seen`, so each conflict is reported
    // once: of three dredge sources at one cross section, the first fills `seen`, the second gives
    // the error and the third is skipped.
    if (seen.insert(key).second || !reported.insert(key).second) continue;
    addError("Cross section '" + key.first + "' has more than one EXTERNAL_SOURCE of type " +
             key.second +
             ". A cross section takes one source of each kind: merge them into one source.");
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRmorphsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphsrc1d>(actualParent);
}

void IRmorphsrc1d::defineTags() {}

}  // namespace KORVparse
