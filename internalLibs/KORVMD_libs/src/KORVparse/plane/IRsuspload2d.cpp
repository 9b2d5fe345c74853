/*
 * Gathers the parts of the suspended-load setup and checks the boundaries against the rest of the
 * model, which a single BOUNDARY block cannot do alone. The definition registers the kinds of
 * sub-blocks, and both constructors set up the links through which the actual sub-blocks are
 * reached. validate climbs from here to the morphology, the 2D domain and its geometry, then goes
 * through the boundaries once and finally compares inflows with outflows.
 */
#include "KORVparse/plane/IRsuspload2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/top/TimeSeriesChecks.h"

#include "text/UnitSlips.h"

#include <map>

namespace KORVparse {

// Only the definition adds logical sub-blocks; an actual block takes its structure from its
// logical master.
IRsuspload2d::IRsuspload2d(InputBlock* logicalParent)
    : LinkedBlock("SUSPENDED_LOAD", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRsuspparam2d>(this));
  addLogicalBlock(std::make_unique<IRsuspbndr2d>(this));
  addLogicalBlock(std::make_unique<IRsuspinit2d>(this));
  addLogicalBlock(std::make_unique<IRsuspsrc2d>(this));
  linkSubBlocks();
}

IRsuspload2d::IRsuspload2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

// The first argument must be the tag name of a sub-block. `list` collects a repeatable block in a
// vector, `single` sets one pointer, which stays null if the block is absent.
void IRsuspload2d::linkSubBlocks() {
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.single("SOURCE", src_ptr, "src_ptr");
  links_.single("PARAMETER", susp_param_ptr, "susp_param_ptr");
  links_.single("INITIAL", susp_init_ptr, "susp_init_ptr");
}

std::string IRsuspload2d::getShortDescription() const {
  return "Defines all needed data for suspended transport. If this block does not exist, then no "
         "suspended transport will be simulated. ";
}

std::string IRsuspload2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      [...] \n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      [...] \n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   PARAMETER\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   SOURCE\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "}\n";
}

int IRsuspload2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // The checks need data from blocks further up. A missing step leaves the next pointer null, and
  // the checks that depend on the geometry or the domain are then skipped.
  const auto* morphology = dynamic_cast<const IRmorph2d*>(getActualParent());
  const IRkorvplane* plane = morphology != nullptr ? morphology->parent_ : nullptr;
  const IRgeom2d* geometry = plane != nullptr ? plane->geom_ptr : nullptr;
  int errors = 0;
  // emplace keeps the first block of a string, so several outflows on one string lead to one
  // conflict message, placed on the first of them.
  std::map<std::string, IRsuspbndr2d*> inflows, outflows;
  for (IRsuspbndr2d* boundary : bndr_ptrV) {
    const std::string described = "suspension boundary on the string '" + boundary->string_name + "' (" +
                                  boundary->type + ")";
    // Walls are left out because they describe what an edge without a condition does anyway.
    if (geometry != nullptr && boundary->type != "wall")
      errors += geometry->checkStringOnTheRim(*boundary, boundary->string_name, described);
    if (boundary->type == "suspension_discharge") {
      inflows.emplace(boundary->string_name, boundary);
      if (plane != nullptr && !boundary->file_serie.empty())
        errors += checkTimeSeries(*boundary, {boundary->file, described, plane->startTime(), false},
                                  boundary->file_serie);
      // A pollutant (no exchange with the bed) may be given in a unit of its own.
      if (morphology->morphparam_ptr != nullptr && susp_param_ptr != nullptr &&
          susp_param_ptr->sediment_exchange == "on")
        if (const auto fault = korv::text::concentrationBeyondTheBed(boundary->file, described, boundary->file_serie,
                                                                     morphology->morphparam_ptr->porosity / 100.0)) {
          // The porosity is given in percent and is passed on as a fraction: 40 becomes 0.4, which
          // leaves a solid fraction of 0.6 as the limit for the inflow concentration.
          boundary->addError(*fault);
          ++errors;
        }
    } else if (boundary->type == "out_down") {
      outflows.emplace(boundary->string_name, boundary);
    }
  }
  // This has to wait until all boundaries are sorted, since an inflow may follow the outflow in
  // the file.
  for (const auto& [string, outflow] : outflows) {
    if (inflows.count(string) == 0) continue;
    outflow->addError("The SUSPENDED_LOAD has an inflow (suspension_discharge) and an outflow (out_down) on the "
                      "string '" + string +
                      "': the outflow lets out there what the inflow brings in. An outflow belongs on the string "
                      "where the water leaves the region; is its string_name meant to be another?");
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRsuspload2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspload2d>(actualParent);
}

// The block consists of sub-blocks only, so there is nothing to define, and the constructors do
// not call this.
void IRsuspload2d::defineTags() {}

}  // namespace KORVparse
