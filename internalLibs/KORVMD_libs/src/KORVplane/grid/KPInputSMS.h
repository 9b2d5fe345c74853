// The geometry readers of the plane model. InputSMS reads a `.2dm` mesh into an empty Grid and
// lets the grid build itself (KPGrid.h): nodes, then cells, then nodestrings, each in its own
// pass over the file, after a counting pass that sizes the grid's lists.
//
// Grammar (one card per line; other cards, also 2-, 6- and 8-node elements, are skipped):
//   ND  number x y z                          "ND" in columns 1-2
//   E3* number n1 n2 n3 material              "E3" in columns 1-2: a triangle
//   E4* number n1 n2 n3 n4 material           "E4" in columns 1-2: a quadrilateral
//   NS  nodes ... [name]                      frame/text/NodeStringLine.h; indented lines too
// Words after the card's fields are ignored; a material written with a fraction is cut towards
// zero. Of two nodestrings with one name the later wins; a nodestring without a name is not
// kept. A path that is no regular file, a file that cannot be opened, a line beyond the line
// reader's bound, a word that is no number, a card cut short, a node or element number given
// twice and a cell naming a node the file lacks are errors that name the file and the line.
#pragma once

#include <fstream>
#include <string>

namespace KorvPlane {

class Grid;

class InputTopo {
public:
  virtual ~InputTopo() = default;
  virtual void read(std::string fileName, Grid& grid) = 0;
  // Opens the file in the stream; false when the stream is already open or the file cannot
  // be opened.
  virtual bool openFile(const std::string& fileName, std::ifstream& stream);
};

class InputSMS : public InputTopo {
public:
  void read(std::string fileName, Grid& grid) override;
};

}  // namespace KorvPlane
