/*
 * Describes one coupling by three tags and four optional sub-blocks of one shared class, told
 * apart by keyword alone. The logical constructor registers the tags and sub-blocks; the actual
 * one repeats the tags and links but adds no sub-blocks. Both bind to the fields of their own
 * object.
 */
#include "KORVparse/IRcoupling.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRcoupling::IRcoupling(InputBlock* logicalParent)
    : LinkedBlock("COUPLING", logicalParent, false, true) {
  defineTags();
  // Each keyword must be spelled as in linkSubBlocks, which ties it to its pointer; a new quantity
  // needs an entry in both places.
  for (const char* keyword : {"HYDRAULICS", "BEDLOAD", "SUSPENSION", "SUBSURFACE"})
    addLogicalBlock(std::make_unique<IRcouplingsub>(keyword, this));
  linkSubBlocks();
}

IRcoupling::IRcoupling(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRcoupling::linkSubBlocks() {
  links_.single("HYDRAULICS", couplinghyd_ptr, "couplinghyd_ptr");
  links_.single("BEDLOAD", couplingbed_ptr, "couplingbed_ptr");
  links_.single("SUSPENSION", couplingsusp_ptr, "couplingsusp_ptr");
  links_.single("SUBSURFACE", coupling_subsurface_ptr, "coupling_subsurface_ptr");
}

std::string IRcoupling::getShortDescription() const {
  return "Defines one coupling between the regions of the domain.";
}

std::unique_ptr<InputBlock> IRcoupling::createActual(InputBlock* actualParent) {
  return makeActual<IRcoupling>(actualParent);
}

void IRcoupling::defineTags() {
  addLogicalTag(
      textTag("type", "coupling kind", "", "", this, &type,
              {"sequential", "junction", "bifurcation", "riemann", "confluence_wse", "external"},
              Presence::Mandatory));
  // The "1" repeats the initial value of iterExchange in the class, so change both together.
  addLogicalTag(integerTag("iter_exchange",
                           "external couplings: steps of the external region per exchange", "", "1",
                           this, &iterExchange));
  addLogicalTag(textTag("check", "order check of a two-way coupling, 'no' switches it off", "", "",
                        this, &check));
}

}  // namespace KORVparse
