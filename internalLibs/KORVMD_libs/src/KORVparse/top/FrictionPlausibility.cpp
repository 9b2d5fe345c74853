/*
 * Checks friction values against the usual range of their law and returns a warning text for the
 * first one outside it. The two laws are constant records holding range, unit and wording, so the
 * check treats them alike and can test a misfit against the other law.
 */
#include "KORVparse/top/FrictionPlausibility.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

struct Law {
  const char* name;
  double low, high;
  const char* unit;
  const char* what;
};

// The two ranges do not overlap, so a value that fits one law never fits the other.
const Law strickler{"strickler", 10.0, 100.0, "m^(1/3)/s", "Strickler coefficient"};
const Law manning{"manning", 0.01, 0.2, "s/m^(1/3)", "Manning n"};

// Both limits count as usual.
bool within(const Law& law, double value) { return value >= law.low && value <= law.high; }

std::string range(const Law& law) {
  return "(about " + KORVtools::toString(law.low) + " to " + KORVtools::toString(law.high) + " " + law.unit + ")";
}

}  // namespace

std::optional<std::string> implausibleFriction(const std::string& law, const std::vector<double>& values,
                                               const std::vector<std::string>& where) {
  const std::string given = KORVtools::toLowerCase(law);
  if (given != strickler.name && given != manning.name) return std::nullopt;
  const Law& own = given == strickler.name ? strickler : manning;
  const Law& other = given == strickler.name ? manning : strickler;
  // Stops at the end of the shorter list, so a value without a matching `where` entry is not
  // checked.
  for (std::size_t i = 0; i < values.size() && i < where.size(); ++i) {
    if (within(own, values[i])) continue;
    std::string text = where[i] + " lies outside the usual values of a " + own.what + " " + range(own) +
                       ", the law of type = " + own.name + ": a bed of that friction makes the model run to "
                       "velocities no river has, or none at all.";
    // With type = strickler, 0.03 lies below 10 but within 0.01 to 0.2, so manning is suggested;
    // 500 fits neither law and gets no suggestion.
    if (within(other, values[i]))
      text += std::string(" It is a usual ") + other.what + " " + range(other) + ": is type = " + other.name +
              " meant?";
    return text;
  }
  return std::nullopt;
}

}  // namespace KORVparse
