// The layout of the model-definition file (runfile): where the setup writes each entity of a
// model and how the simulation reads it back, through h5io.
//
//   <set>/set                  1 x 1 int32     element count of the set
//   <set>/<data>               count x size    int32 or float64, by the data's type
//   <from set>/<map>           count x size    int32: 0-based indices into the target set
//   Parameters/<parameter>     1 x size        int32 or float64 (ParameterStorage.h)
//   kernels/ID                 N x 1 int32     the model's kernels, ascending
//   kernels/execution          N x 3 float64   start offset, interval, end offset per kernel
//   .config/model              text            the JSON command file of the model
// Results lie under "/RESULTS/" + the array's path (the paths: ModelContracts.h). Paths are the entities' getPath. Reads
// require exactly the stored shape and element type: anything else is h5io::InvalidDataSetSize
// or h5io::InvalidDataSetType naming the dataset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EntityInterfaces.h"
#include "ModelContracts.h"
#include "h5io/File.h"

namespace model {

// Whether a real value of a model can be stored in the model-definition file: a finite number
// within the single-precision range, since the single-precision programs compute with the
// same file (a larger value would become inf there).
bool isStorableReal(double value);
inline constexpr const char* storableRealText = "a finite number of magnitude at most 3.4e38";

// One row of the kernel execution plans: for a run from t0 the kernel runs from t0 + start,
// every interval, until t0 + end.
struct KernelPlanRow {
  KernelID id;
  double start;
  double interval;
  double end;
};

void writeSetSize(const h5io::File& file, const api::ISet& set);
// Stores the count of the 1 x 1 dataset at the set's path in the set.
void readSetSize(const h5io::File& file, api::ISet& set);

// A data array or map: `values` holds count x size elements, row after row. T is std::int32_t
// or double.
template <typename T>
void writeTable(const h5io::File& file, const api::IBaseSet& entity, const std::vector<T>& values);
template <typename T>
std::vector<T> readTable(const h5io::File& file, const api::IBaseSet& entity);

// The texts of a string array (one per element of its set).
void writeTexts(const h5io::File& file, const api::IData& data, const std::vector<std::string>& texts);

// One parameter: exactly `size` values of the parameter's type.
template <typename T>
void writeParameter(const h5io::File& file, const api::IParameter& parameter, const std::vector<T>& values);

// Rows in any order; stored ascending by kernel identifier.
void writeKernelPlans(const h5io::File& file, std::vector<KernelPlanRow> rows);
std::vector<KernelPlanRow> readKernelPlans(const h5io::File& file);

void writeModelDefinition(const h5io::File& file, const std::string& commandText);

}  // namespace model
