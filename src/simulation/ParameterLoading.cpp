// The parameter tables G_INT, G_REAL and G_Debug (kernels/Parameters.h) of a run, filled from
// "Parameters/" of the runfile in the working precision.
#include "KORVcommon.h"
#include "KORVdomain.h"

#include "FileFailures.h"
#include "Precision.h"

#include "catalogue/ParameterDerivation.h"
#include "kernels/Parameters.h"
#include "parloop/Runtime.h"

namespace simulation {

namespace {

// Reads the values of one stored parameter into its slots of `table`.
template <typename T>
void readParameter(const h5io::File& runfile, const api::IParameter& parameter, T* table) {
  const int first = static_cast<int>(parameter.getId());
  const int size = parameter.getSize();
  const std::string path = parameter.getPath();
  if (first < 0 || first + size > model::ParameterDimension) throw h5io::InvalidDataSetSize(path);
  h5io::Dataset dataset = h5io::openDataset(runfile, path);
  if (size == 1) {
    table[first] = dataset.readScalar<T>();
    return;
  }
  dataset.checkRows(1);
  // Exactly the catalogue's number of values: more would spill into the next parameter's slots.
  h5io::ArrayBuffer<T> values = dataset.readArray<T>();
  if (values.dims()[1] != static_cast<std::uint64_t>(size)) throw h5io::InvalidDataSetSize(path);
  for (int i = 0; i < size; ++i) table[first + i] = values.data()[i];
}

}  // namespace

void KORVcommon::loadParameters() {
  const std::vector<model::ParameterID> parameters = model_->getPars();
  KORV_ASSERT(parameters.size() <= static_cast<std::size_t>(model::ParameterDimension),
              "number of parameters not updated...see 'model/Dimensions.hpp'");
  withFileContext(initializingFailed, [&] {
    for (model::ParameterID id : parameters) {
      const api::IParameter& parameter = *model_->getParameter(id);
      if (parameter.isDerived()) continue;
      const std::string type = parameter.getDataType();
      if (type == "int") readParameter(*runfile, parameter, kernels::G_INT);
      if (type == "double") readParameter(*runfile, parameter, kernels::G_REAL<Real>);
    }
  });
  computeDerivedParameters();
  parloop::declareConst(model::ParameterDimension, "int", 4, kernels::G_INT, "G_INT");
  parloop::declareConst(model::ParameterDimension, workingPrecision().realTypeName, sizeof(Real),
                        kernels::G_REAL<Real>, "G_REAL");
  parloop::declareConst(1, "int", 4, &kernels::G_Debug, "G_Debug");
}

void KORVdomain::computeDerivedParameters() {
  model::RealParameterSlots slots;
  for (int i = 0; i < model::ParameterDimension; ++i) slots[i] = kernels::G_REAL<Real>[i];
  model::computeDerivedParameters(slots);
  for (int i = 0; i < model::ParameterDimension; ++i) kernels::G_REAL<Real>[i] = static_cast<Real>(slots[i]);
}

}  // namespace simulation
