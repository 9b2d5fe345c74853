// The usual friction values of the Strickler and Manning laws, for the warnings of the FRICTION
// blocks of river chains and planes: a value of the other law (0.03 with type = strickler, a
// Manning n; 30 with type = manning) makes a bed nearly frictionless or a wall, and the model
// runs to velocities no river has.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

// What is wrong with the first of the values (of the law "strickler" or "manning", compared
// without regard to case) that lies outside the law's usual range (Strickler about 10 to 100
// m^(1/3)/s, Manning about 0.01 to 0.2 s/m^(1/3)), naming it as `where` (e.g. "default_friction
// = 0.03"), and which law it would suit; none when all are usual or the law is another.
std::optional<std::string> implausibleFriction(const std::string& law, const std::vector<double>& values,
                                               const std::vector<std::string>& where);

}  // namespace KORVparse
