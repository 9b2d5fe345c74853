// graph::Graph: what the setup program draws instead of writing a model-definition file (-g).
//
// plot() writes, into the working folder, "SetupContents.pdf" (the graph of the setup's
// contents), "ModelComponents.pdf" (the graph of the model's components), both through Graphviz
// `dot`, and "KRv4Data.json" (both views joined per HDF5 path). Without `dot` it fails before
// writing anything. The model and the contents belong to the setup, which outlives the graph.
#pragma once

#include "IModel.h"
#include "setup/IContent.h"

#include <map>

namespace api {

class IGraph {
public:
  virtual ~IGraph() = default;
  virtual void plot() = 0;
};

}  // namespace api

namespace graph {

class Graph : public api::IGraph {
public:
  Graph(api::IModel& model, const std::map<std::int32_t, api::IContent*>& contents);
  void plot() override;

private:
  api::IModel& model;
  std::map<std::int32_t, api::IContent*> contents;  // not owned
};

}  // namespace graph
