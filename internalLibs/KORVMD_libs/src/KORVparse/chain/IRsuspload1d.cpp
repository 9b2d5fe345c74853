/*
 * Sets up the SUSPENDED_LOAD block of a 1D chain and checks what its sub-blocks say together. The
 * definition constructor adds the four sub-block definitions, the other one builds an actual block
 * from a master; both declare the same links, through which the typed pointers are reached.
 * validate first runs the inherited checks, then settles the number and ends of the boundaries,
 * and only then lets checkInflows look at their series, with data taken from the morphology and
 * chain above.
 */
#include "KORVparse/chain/IRsuspload1d.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/top/TimeSeriesChecks.h"

#include "text/UnitSlips.h"

namespace KORVparse {

IRsuspload1d::IRsuspload1d(InputBlock* logicalParent)
    : LinkedBlock("SUSPENDED_LOAD", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRsuspparam1d>(this));
  addLogicalBlock(std::make_unique<IRsuspbndr1d>(this));
  addLogicalBlock(std::make_unique<IRsuspinit1d>(this));
  addLogicalBlock(std::make_unique<IRsuspsrc1d>(this));
  linkSubBlocks();
}

IRsuspload1d::IRsuspload1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(dynamic_cast<IRmorph1d*>(actualParent)) {
  // Links are declared again here because they name members of this object, not those of the
  // master.
  linkSubBlocks();
}

void IRsuspload1d::linkSubBlocks() {
  links_.single("PARAMETER", susp_param_ptr, "susp_param_ptr");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.single("INITIAL", susp_init_ptr, "susp_init_ptr");
  links_.single("SOURCE", src_ptr, "src_ptr");
}

std::string IRsuspload1d::getShortDescription() const {
  return "In this block all information needed for suspended load transport simulation is "
         "described. ";
}

std::string IRsuspload1d::getLongDescription() const {
  return "Defines all needed data for suspended transport. If this block does not exist, then no "
         "suspended transport will be simulated. ";
}

std::string IRsuspload1d::getExample() const {
  return "SUSPENDED_LOAD\n{\n   INITIAL\n   {\n      [...]\n   }\n   BOUNDARY\n   {\n"
         "      [...]\n   }\n   BOUNDARY\n   {\n      [...]\n   }\n   PARAMETER\n   {\n"
         "      [...]\n   }\n   SOURCE\n   {\n      [...]\n   }\n}\n";
}

// The order matters: the size test comes before the accesses to elements 0 and 1, and a failed
// step ends the validation at once.
int IRsuspload1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  if (bndr_ptrV.size() != 2) {
    addError("SUSPENDED_LOAD block needs exactly two boundaries defined. ");
    return 1;
  }
  if (bndr_ptrV[0]->string != bndr_ptrV[1]->string) return checkInflows();
  addError("Both BOUNDARY blocks of SUSPENDED_LOAD are defined on boundary '" +
           bndr_ptrV[0]->string +
           "'. One 'upstream' and one 'downstream' boundary are required, else the other end "
           "has none.");
  return 1;
}

// Each of the two checks needs a different ancestor and is skipped when that one is null, so a
// block under another parent still validates. Their errors add up.
int IRsuspload1d::checkInflows() {
  const IRmorphparam1d* parameters = parent_ != nullptr ? parent_->morphparam_ptr : nullptr;
  const IRcalc1d* chain = parent_ != nullptr ? parent_->parent_ : nullptr;
  // A pollutant (no exchange with the bed) may be given in a unit of its own.
  const bool exchange = susp_param_ptr != nullptr && susp_param_ptr->sedimentExchange == "on";
  int errors = 0;
  for (const IRsuspbndr1d* boundary : bndr_ptrV) {
    if (boundary->type != "suspension_discharge" || boundary->series.empty()) continue;
    const std::string described = "suspension boundary (" + boundary->type + ", " + boundary->string + ")";
    if (chain != nullptr) errors += checkTimeSeries(*this, {boundary->file, described, chain->startTime(), false},
                                                    boundary->series);
    // The porosity is a percentage and is passed on as a fraction: 40 becomes 0.4, which leaves
    // 0.6 of the bed volume as solid.
    if (parameters != nullptr && exchange)
      if (const auto fault = korv::text::concentrationBeyondTheBed(boundary->file, described, boundary->series,
                                                                   parameters->porosity / 100.0)) {
        addError(*fault);
        ++errors;
      }
  }
  return errors;
}

std::unique_ptr<InputBlock> IRsuspload1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspload1d>(actualParent);
}

void IRsuspload1d::defineTags() {}

}  // namespace KORVparse
