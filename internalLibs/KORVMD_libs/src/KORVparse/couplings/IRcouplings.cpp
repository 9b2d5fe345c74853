#include "KORVparse/couplings/IRcouplings.h"

#include "KORVparse/top/IRdomain.h"

namespace KORVparse {

IRcouplings::IRcouplings(InputBlock* logicalParent)
    : LinkedBlock("COUPLINGS", logicalParent, false, false) {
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

void IRcouplings::linkSubBlocks() {
  links_.single("PARAMETER", coupling_param_ptr, "coupling_param_ptr");
  links_.list("COUPLING", coupling_ptrV, "coupling_ptrV");
  links_.list("COUPLING_LATERAL", couplingLateral_ptrV, "couplingLateral_ptrV");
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

void IRcouplings::defineTags() {}

}  // namespace KORVparse
