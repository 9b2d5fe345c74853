// Column functions: how an output that is not a plain copy of its columns computes its values.
//
// Output2Functions gives, for each computed output, one function entry per value of an
// element: an expression text ($k = column k) and the function itself. The results export
// calls function i with the run's minimum water depth m, the mean grain diameters g and the
// row c of column values of one element to get value i of the output there. The functions
// keep no state; rows shorter than a function needs end in std::out_of_range.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Identifiers.h"

namespace model {

// (minimum water depth m, mean grain diameters g, column values c) -> value.
using ColumnFunction = std::function<double(double, std::vector<double>, const std::vector<double>&)>;

// (expression text, function).
using FunctionEntry = std::pair<std::string, ColumnFunction>;

// Functions of the computed outputs, in value order; outputs without a row copy their columns.
const std::map<OutputID, std::vector<FunctionEntry>>& Output2Functions();

// Grain statistics over the fractions c of the grain classes with diameters g.
double arithmeticMeanDiameter(const std::vector<double>& c, const std::vector<double>& g);
double geometricMeanDiameter(const std::vector<double>& c, const std::vector<double>& g);
// Characteristic diameter d_p of the fraction distribution, interpolated linearly.
double grainPercentile(const std::vector<double>& c, const std::vector<double>& g, double p);

}  // namespace model
