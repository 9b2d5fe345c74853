/*
 * Wraps the body of a derived writer in a common DOT header and closing brace, then hands the
 * finished file to Graphviz; node numbering restarts with each plot.
 */
#include "DotBase.h"

#include "ExternalCommand.h"
#include "KorvException.h"

#include <cstdio>
#include <iostream>

namespace graph {

DotBase::DotBase() {
  const int i = runExternalCommand("dot", {"-V"});
  KORV_ASSERT(i == 0, "graph/DotBase", "'dot' is not installed");
}

std::string DotBase::newNode(const std::string& key) {
  const std::string node = "n" + std::to_string(nodeCount++);
  // A key entered twice keeps the later node, so edges looked up by it lead there.
  nodeNames[key] = node;
  return node;
}

void DotBase::printStep(const char* text) const { std::cout << " -> " << text << std::endl; }

void DotBase::plot(const std::string& name, bool remove) {
  nodeCount = 0;
  nodeNames.clear();
  dotfile.open("graph.dot", std::ios::out | std::ios::trunc);
  KORV_ASSERT(this->dotfile.is_open() == true, "graph/DotBase", "Could not open the dot file.");
  dotfile << "digraph contents {\n"
          << "graph [pad=" << 0.0 << ", ranksep=" << 0.0 << ", nodesep=" << 0.1 << "];\n"
          << "node [fontname=\"FreeSans\",fontsize=\"18\"];\n";
  writeBody();
  if (dotfile.is_open()) {
    dotfile << "}\n";
    // Closing flushes the text, which dot must find complete when it starts.
    dotfile.close();
  }
  runExternalCommand("dot", {"graph.dot", "-T", "pdf", "-o", name + ".pdf"});
  if (remove) std::remove("graph.dot");
}

}  // namespace graph
