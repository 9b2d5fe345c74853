// The report of a plane mesh's checks, "<mesh stem>_Grid.err" beside the mesh file: a block per
// check, its header before the first number, then the numbers of the nodes or elements it found,
// each followed by a tab, eleven to a line, and where the check counts them a closing line with
// the count. The plane writes it when it builds its grid, the command file's mesh checks when they
// refuse or warn, so that the user finds every number in one file whichever found them.
#pragma once

#include <ostream>
#include <string>
#include <utility>

namespace Korvella {

// "<mesh stem>_Grid.err" in the folder of the mesh file.
std::string meshCheckReportPath(const std::string& meshFile);

// A block's title between two lines of dashes as long as the title says (the report's frame).
std::string meshCheckHeader(const std::string& title, int dashes);

// The headers of the blocks that both the plane and the command file's checks write.
std::string disjointNodesHeader();
std::string flatElementsHeader();
std::string thinElementsHeader(double minAspectRatio);
std::string concaveElementsHeader();

class MeshCheckListing {
public:
  MeshCheckListing(std::ostream& file, std::string header) : file_(file), header_(std::move(header)) {}

  void add(int number);
  // The closing line with the count, when the block has one and something was listed.
  void close(const std::string& countText);
  bool empty() const { return count_ == 0; }

private:
  std::ostream& file_;
  std::string header_;
  int count_ = 0;
};

}  // namespace Korvella
