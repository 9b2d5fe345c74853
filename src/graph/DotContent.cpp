/*
 * Draws contents in two passes over the same map: first a node for each, then the edges. The
 * second pass finds nodes by content name in the table the first one filled, so the order cannot
 * be swapped.
 */
#include "DotContent.h"

#include "KorvException.h"

namespace graph {

DotContent::DotContent(const std::map<std::int32_t, api::IContent*>& contents) : contents(contents) {}

void DotContent::writeBody() {
  dotfile << "rankdir=TB;\n" << "size=\"6,4\";\n" << "ratio = fill;\n";
  writeNodes();
  writeEdges();
}

void DotContent::writeNodes() {
  printStep("write nodes");
  dotfile << "node [shape=record,style=\"filled,rounded\"];\n";
  for (const auto& [id, cont] : contents) {
    std::string first;
    if (cont->isKernelPlan()) {
      first = "kernels/execution/" + cont->getModelComponent()->getName();
    } else {
      KORV_ASSERT(cont->getName().size() > 0, "graph/DotContent",
                  "no properties defined for content <" + std::to_string(cont->getID()) + ">");
      first = cont->getName();
    }
    const DataType type = cont->getType();
    // Other types leave this field of the record blank.
    const std::string typeField = type == KR_INTEGER ? "int" : type == KR_DOUBLE ? "double" : "";
    const std::string label = "{ " + first + " | { " + typeField + " | " + std::to_string(cont->getSize()) + " } }";
    const char* fill = cont->getModelComponent() ? "grey" : "white";
    dotfile << newNode(cont->getName()) << " [label=\"" << label << "\",fillcolor=\"" << fill << "\"];\n";
  }
}

void DotContent::writeEdges() {
  printStep("write edges");
  for (const auto& [id, cont] : contents) {
    // Looked up by getName(), not by the label, which differs for kernel plans. A parent that is
    // not among the contents has no node, and at() throws.
    const std::string& node = nodeNames.at(cont->getName());
    for (const auto& [parentId, parent] : cont->getParents())
      dotfile << nodeNames.at(parent->getName()) << " -> " << node << ";\n";
  }
}

}  // namespace graph
