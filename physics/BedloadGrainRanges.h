// The grain diameters of the data each bed-load formula was fitted to, by the formula's name in
// the command file: a grain class outside them is most likely a wrong unit or a formula that
// does not suit the bed. The engine's formula factory and the command file's check of the
// FORMULA blocks read the same table.
#pragma once

#include <string_view>

namespace physics {

struct BedloadGrainRange {
  std::string_view formula;
  double smallest, largest;  // [mm]
};

// The range of the formula; none for a formula whose coefficients the user gives (power_law)
// or a name the table lacks.
inline const BedloadGrainRange* bedloadGrainRange(std::string_view formula) {
  static constexpr BedloadGrainRange table[] = {
      {"mpm_multi", 0.4, 29.0},      {"ashidamichiue", 0.3, 7.0}, {"parker", 2.0, 250.0},
      {"wilcockcrowe", 0.5, 64.0},   {"mpmh", 0.4, 29.0},         {"mpm", 0.4, 29.0},
      {"engelundhansen", 0.15, 5.0}, {"rickenmann", 0.4, 29.0},   {"vanrijn", 0.2, 2.0},
      {"smartjaeggi", 0.4, 29.0},    {"smartjaeggi_multi", 0.4, 29.0}, {"wu", 0.062, 128.0},
  };
  for (const BedloadGrainRange& range : table)
    if (range.formula == formula) return &range;
  return nullptr;
}

}  // namespace physics
