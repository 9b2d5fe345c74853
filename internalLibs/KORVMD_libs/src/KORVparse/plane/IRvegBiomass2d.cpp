/*
 * Declares the input tags of the vegetation's biomass settings and checks the table of growth
 * periods. Both constructors, the one for the definition and the one for an actual block, run
 * defineTags, which ties each tag to a member of the same object. validate needs those members
 * filled, and it looks at the time table only once the inherited checks have passed. createActual
 * makes the block that belongs to a given actual parent.
 */
#include "KORVparse/plane/IRvegBiomass2d.h"

#include "KORVcore/KorvTools.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

// The two flags make the block mandatory and single. defineTags is called here because a virtual
// call from the base constructor would not yet reach this class's override.
IRvegBiomass2d::IRvegBiomass2d(InputBlock* logicalParent)
    : InputBlock("BIOMASS", logicalParent, true, false) {
  defineTags();
}

IRvegBiomass2d::IRvegBiomass2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRvegBiomass2d::getShortDescription() const {
  return "The BIOMASS block for vegetation defines general settings related to the vegetation "
         "biomass. ";
}

std::string IRvegBiomass2d::getLongDescription() const {
  return "This block defines the settings related to the vegetation biomass.";
}

std::string IRvegBiomass2d::getExample() const {
  return "VEGETATION\n"
         "{\n"
         "\t\t[...]\n"
         "\t\tBIOMASS\n"
         "\t\t{\n"
         "   }\n"
         "}\n";
}

// An odd time table draws a warning and no error, so the input stays valid. With ( 0 10 12 ) the
// vegetation grows from 0 to 10 and ends at 12, and the warning names 12. A single time passes
// silently, as it just initialises the vegetation; an empty list is not looked at here.
int IRvegBiomass2d::validate() {
  const int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // The growth periods are read in pairs of start and stop times; the last time of an odd list
  // starts none, as no stop follows it (the vegetation ends there).
  const std::size_t times = time_veg_growth_.size();
  if (times > 1 && times % 2 != 0)
    addWarning("The tag 'time_veg_growth' holds " + std::to_string(times) +
               " times, but the growth periods are pairs of start and stop times: the last time, " +
               KORVtools::toString(time_veg_growth_.back()) +
               " s, starts no growth period, the vegetation ends there. Is a stop time missing?");
  return 0;
}

std::unique_ptr<InputBlock> IRvegBiomass2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegBiomass2d>(actualParent);
}

void IRvegBiomass2d::defineTags() {
  addLogicalTag(realTag("growth_rate",
                        "Growth rate of the logistic growth law; the vegetation grows with the "
                        "time step of the morphological calculation.",
                        "", "", this, &growth_rate_, "[s^{-1}]", {}, Presence::Mandatory));
  addLogicalTag(realTag("lambda_1", "Parameter lambda_1 of the function of Marani et al.", "", "",
                        this, &lambda_1_, "[m^{-1}]", {}, Presence::Mandatory));
  addLogicalTag(realTag("lambda_2", "Parameter lambda_2 of the function of Marani et al.", "", "",
                        this, &lambda_2_, "[m^{-1}]", {}, Presence::Mandatory));
  addLogicalTag(realTag("z_0",
                        "Parameter z_0 of the function of Marani et al., a distance from the "
                        "mean groundwater level Zw: positive above Zw, negative below it; the "
                        "function uses the level Zw + z_0.",
                        "", "", this, &z_0_, "[m]", {}, Presence::Mandatory));
  // The logistic law divides the biomass by this capacity, so the range keeps out zero and
  // negative values. With capacity 1, a biomass of 0.25 grows at 1 - 0.25 = 0.75 of its unlimited
  // rate.
  addLogicalTag(realTag("maximum_carrying_capacity",
                        "Carrying capacity of the logistic growth law; 1 makes the biomass "
                        "dimensionless.",
                        "1", "1", this, &maximum_carrying_capacity_, "", positiveRealRange()));
  addLogicalTag(realListTag("time_veg_growth",
                            "Times that begin and end the growth periods, for example ( 0 10 12 "
                            "22 ) for growth from 0 to 10 and from 12 to 22. The first time "
                            "initialises the vegetation, the last one ends it. Give at least two "
                            "times.",
                            this, &time_veg_growth_, "", 0, Presence::Mandatory));
}

}  // namespace KORVparse
