// Relations between the kinds of the catalogue (Catalogue.h): what ties kernels, sets, data,
// maps, parameters and outputs together.
//
// For every kernel: the set its loop runs over (Kernel2Set), the data arrays, maps and
// parameters it needs (Kernel2Data, Kernel2Maps, Kernel2Parameters), the arrays it uses only
// when the model has them anyway (Kernel2OptionalData, in the order the kernel keeps them),
// the arrays that become re-run state once it is in a model (Kernel2RerunData) and its
// variables (Kernel2Variables, empty). For every map its (from set, to set) pair, for every
// data array and output the set whose elements its rows belong to, and for every output its
// columns: fixed (Output2DataColumns) or, for the grain-class outputs, one candidate column
// per grain group (Output2OptionalDataColumns); column order is the order in which values
// reach the output's column functions.
//
// A model is a choice of kernels; its data, maps, parameters and sets follow from these
// tables, so the setup, simulation and results programs agree on what a model holds. An
// identifier without a row in a list table relates to nothing (Data2Set has no row for
// FluxesMm). Every table is an ordered map exposed through a function returning a const
// reference to a function-local static: built on first use, read-only afterwards.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "DataColumn.h"
#include "catalogue/Identifiers.h"

namespace model {

const std::map<KernelID, SetID>& Kernel2Set();
const std::map<KernelID, std::vector<DataID>>& Kernel2Data();
const std::map<KernelID, std::vector<MapID>>& Kernel2Maps();
const std::map<KernelID, std::vector<ParameterID>>& Kernel2Parameters();
const std::map<KernelID, std::vector<DataID>>& Kernel2OptionalData();
const std::map<KernelID, std::vector<DataID>>& Kernel2RerunData();
const std::map<KernelID, std::vector<VariableID>>& Kernel2Variables();  // empty: no variables

// (from set, to set): a map takes an element of its from set to `size` elements of its to
// set. No two maps share a pair, so a pair names at most one map.
const std::map<MapID, std::pair<SetID, SetID>>& Map2Sets();
const std::map<DataID, SetID>& Data2Set();

const std::map<OutputID, SetID>& Output2Set();
const std::map<OutputID, std::vector<DataColumn>>& Output2DataColumns();
const std::map<OutputID, std::vector<DataColumn>>& Output2OptionalDataColumns();

}  // namespace model
