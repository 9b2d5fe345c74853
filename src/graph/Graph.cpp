#include "Graph.h"

#include "DotContent.h"
#include "DotModel.h"
#include "JsonFull.h"

#include <iostream>

namespace graph {

Graph::Graph(api::IModel& model, const std::map<std::int32_t, api::IContent*>& contents)
    : model(model), contents(contents) {}

void Graph::plot() {
  std::cout << " -> plotting the content graph ..." << std::endl;
  DotContent(contents).plot("SetupContents", true);
  std::cout << " -> plotting the model components graph ..." << std::endl;
  DotModel(model).plot("ModelComponents", true);
  std::cout << " -> creating the full json file ..." << std::endl;
  JsonFull(model, contents).write("KRv4Data");
}

}  // namespace graph
