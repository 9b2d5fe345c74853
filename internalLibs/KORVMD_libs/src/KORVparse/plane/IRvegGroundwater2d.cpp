/*
 * Declares the tags that steer the interpolation of the mean groundwater level from wet cells to
 * dry ones. It adds no checks of its own: the limits lie in the tags, and the inherited validation
 * applies. Apart from the mandatory list of times, each tag has a default that agrees with the
 * initial value of its member in the header.
 */
#include "KORVparse/plane/IRvegGroundwater2d.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRvegGroundwater2d::IRvegGroundwater2d(InputBlock* logicalParent)
    : InputBlock("GROUNDWATER", logicalParent, true, false) {
  defineTags();
}

IRvegGroundwater2d::IRvegGroundwater2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRvegGroundwater2d::getShortDescription() const {
  return "The GROUNDWATER block for vegetation defines general settings related to the "
         "groundwater interpolation. ";
}

std::string IRvegGroundwater2d::getLongDescription() const {
  return "This block defines the settings related to the groundwater for vegetation.";
}

std::string IRvegGroundwater2d::getExample() const {
  return "VEGETATION\n"
         "{\n"
         "\t\t[...]\n"
         "\t\tGROUNDWATER\n"
         "\t\t{\n"
         "\t\t\tmaximum_distance = 100   \n"
         "\t\t\tmaximum_distance_increase = 10  \n"
         "\t\t\ttime_Zw = (0 10 20)\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRvegGroundwater2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegGroundwater2d>(actualParent);
}

void IRvegGroundwater2d::defineTags() {
  // The shift acts on the finished mean: a level of 5.5 m with offset -0.2 becomes 5.3 m.
  addLogicalTag(realTag("offset",
                        "Vertical shift of the mean groundwater level Zw of the interpolation "
                        "(IDW); positive raises it, negative lowers it.",
                        "0", "0", this, &offset_, "[m]"));
  addLogicalTag(realTag("maximum_distance",
                        "Radius within which the interpolation searches for wet cells.", "100",
                        "100", this, &maximum_distance_, "[m]"));
  // The search widens by this step until it finds enough wet cells: it must widen.
  addLogicalTag(realTag("maximum_distance_increase",
                        "Step by which the radius grows while too few wet cells are found.", "10",
                        "10", this, &maximum_distance_increase_, "[m]", positiveRealRange()));
  // With power 1, wet cells at 10 m and 20 m weigh 0.1 and 0.05, so levels of 5.0 m and 6.5 m give
  // 5.5 m. A higher power favours the nearer cell more.
  addLogicalTag(realTag("power_distance",
                        "Power of the inverse distance in the weights; 1 gives a linear model.",
                        "1", "1", this, &power_distance_));
  // If the defaults find 2 wet cells within 100 m and 3 within 110 m, the search stops at 110 m.
  addLogicalTag(integerTag("minimum_points_within",
                           "Least number of wet cells needed for the interpolation within the "
                           "radius.",
                           "3", "3", this, &minimum_points_within_));
  addLogicalTag(realListTag("time_Zw",
                            "Times in seconds at which the mean groundwater level Zw is "
                            "computed.",
                            this, &time_Zw_, "", 0, Presence::Mandatory));
}

}  // namespace KORVparse
