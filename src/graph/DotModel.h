// graph::DotModel: the DOT picture of the model's components: aggregates with the command
// paths that select them, kernels, sets, maps, data (derived data in sky blue), parameters and
// variables, each group in its colour; edges from aggregates to kernels, kernels and data to
// their sets, maps between their sets, and dashed edges from every kernel to what it uses.
#pragma once

#include "DotBase.h"

#include "IModel.h"

namespace graph {

class DotModel : public DotBase {
public:
  explicit DotModel(api::IModel& model);

protected:
  void writeBody() override;

private:
  void writeNodes();
  void writeEdges();
  void writeKernels();
  void edge(api::IBase* from, api::IBase* to, const char* attributes = "");

  api::IModel& model;  // owned by the setup
};

}  // namespace graph
