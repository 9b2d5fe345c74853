// graph::DotBase: writes one Graphviz DOT file and turns it into a PDF with `dot`.
//
// Constructing a writer checks that `dot` runs ("dot -V"); without it the run ends with
// "'dot' is not installed". plot(name, remove) writes "graph.dot" in the working folder with
// the common header and the body of the actual writer, runs "dot graph.dot -T pdf -o <name>.pdf"
// and, with remove, deletes "graph.dot". The outcome of the conversion is not examined.
// Writers: DotContent (the setup's contents) and DotModel (the model's components).
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace api {

class IDot {
public:
  virtual ~IDot() = default;
  virtual void plot(const std::string& name, bool remove) = 0;
};

}  // namespace api

namespace graph {

class DotBase : public api::IDot {
public:
  DotBase();
  void plot(const std::string& name, bool remove) override;

protected:
  virtual void writeBody() = 0;

  // The next node name ("n0", "n1", ...), entered under key into the name map.
  std::string newNode(const std::string& key);
  void printStep(const char* text) const;

  std::ofstream dotfile;
  std::map<std::string, std::string> nodeNames;  // key -> node name, for the current file

private:
  int nodeCount = 0;
};

}  // namespace graph
