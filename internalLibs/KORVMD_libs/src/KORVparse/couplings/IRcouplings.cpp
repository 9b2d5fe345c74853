/*
 * Builds the COUPLINGS block and checks how its parts fit together. The logical constructor
 * registers the three kinds of sub-block that may appear inside, while the actual constructor
 * finds the DOMAIN it belongs to. Both set up the same links, through which the sub-blocks read
 * from the input become reachable by typed pointers. validate relies on those pointers to compare
 * the PARAMETER block with the lateral couplings, a check that neither block could make alone.
 */
#include "KORVparse/couplings/IRcouplings.h"

#include "KORVparse/top/IRdomain.h"

namespace KORVparse {

IRcouplings::IRcouplings(InputBlock* logicalParent)
    : LinkedBlock("COUPLINGS", logicalParent, false, false) {
  // Allowed sub-blocks are registered in the logical block only; the actual block is built from
  // its logical master and just sets up its links.
  addLogicalBlock(std::make_unique<IRcouplingparam>(this));
  addLogicalBlock(std::make_unique<IRcoupling>(this));
  addLogicalBlock(std::make_unique<IRcouplingLateral>(this));
  linkSubBlocks();
}

IRcouplings::IRcouplings(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  parent_ = actualParentAs<IRdomain>(*this);
  linkSubBlocks();
}

// Each keyword must match the name under which the sub-block was registered. The links refer to
// members of this object, so each constructor has to run this for its own instance.
void IRcouplings::linkSubBlocks() {
  links_.single("PARAMETER", coupling_param_ptr, "coupling_param_ptr");
  links_.list("COUPLING", coupling_ptrV, "coupling_ptrV");
  links_.list("COUPLING_LATERAL", couplingLateral_ptrV, "couplingLateral_ptrV");
}

std::string lateralTimeLevelText(int maxTimeLevel) {
  return "max_time_level = " + std::to_string(maxTimeLevel) +
         " with a COUPLING_LATERAL block: ATTENTION: Using a lateral coupling, data should be exchanged as often "
         "as possible to prevent oscillations. It is strongly recommended to set the 'max_time_level = 1' to ensure "
         "data exchange every time step. Higher values will probably cause problems. Are you sure you want to "
         "continue?";
}

int IRcouplings::validate() {
  // Errors found here do not end the method: the lateral warning can still be given beside them,
  // as long as the PARAMETER block itself has none.
  const int errors = LinkedBlock::validate();
  // Without a PARAMETER block the levels reach 32; a refused level is the PARAMETER's error.
  if (coupling_param_ptr != nullptr && coupling_param_ptr->getNumErrors() > 0) return errors;
  // With a COUPLING_LATERAL block and no PARAMETER block the level is 32, so the warning appears
  // although the user never wrote a time level. With max_time_level = 1 it stays away.
  const int level = coupling_param_ptr != nullptr ? coupling_param_ptr->getMaxTimeLevel() : 32;
  // A warning leaves the returned error count as it is, so a lateral coupling with a higher level
  // is still accepted.
  if (!couplingLateral_ptrV.empty() && level > 1) addWarning(lateralTimeLevelText(level));
  return errors;
}

std::string IRcouplings::getShortDescription() const {
  return "This block includes all information for the coupling of two or more sub-domains.";
}

std::string IRcouplings::getLongDescription() const {
  return "COUPLINGS is the main block declaring coupled simulations of two or more sub-domains "
         "within the DOMAIN block and contains all information about the coupling mechanism and "
         "procedures. Couplings need at least two sub-domains within the DOMAIN. All COUPLING "
         "blocks between the sub-domains are defined within this block; for lateral 1-D / 2-D "
         "couplings COUPLING_LATERAL blocks may be defined instead.";
}

std::string IRcouplings::getExample() const {
  return "DOMAIN\n"
         "{\n"
         "   multiregion = Rhein\n"
         "   PHYSICAL_PROPERTIES\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   // definition of sub-domains\n"
         "   KORVCHAIN_1D\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   KORVPLANE_2D\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   // definition of couplings\n"
         "   COUPLINGS\n"
         "   {\n"
         "      PARAMETER\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      COUPLING\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      COUPLING_LATERAL\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRcouplings::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplings>(actualParent);
}

// COUPLINGS has no tags of its own; its settings live in the PARAMETER sub-block.
void IRcouplings::defineTags() {}

}  // namespace KORVparse
