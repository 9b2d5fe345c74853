// OutputTecplot ("tecplot"): the cut of a subsurface region as Tecplot text files, one zone per
// output time appended to each:
//   <region>_tecplot.dat                 the plane's listed quantities (all but a lone
//                                        "velocity", which Tecplot output does not support),
//                                        one ordered zone of cell-centred values over the plane's
//                                        inner nodes, X and Y the two in-plane coordinates
//   <region>_tecplot_seepage_line.dat    with "wse" listed: the seepage levels along the plane
// Due when the state's time is at or past the due time, which then grows by one interval (so
// after a long step the following steps catch up one zone at a time). A file that cannot be
// opened or written is a warning naming it, given once.
#pragma once

#include "KORVsub/KSOutputCut.h"

#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace KORVsub {

class OutputTecplot : public OutputCut {
public:
  using OutputCut::OutputCut;

  // The headers.
  void initialize() override;
  void writeIfDue(double time, double dt) override;
  void finalize(double, double) override {}

private:
  void writePlaneZone(double time);
  void writeSeepageZone(double time);
  // The values of a column: a newline before the 49th, 99th, ... value, each followed by a blank.
  template <typename ValueAt>
  void writeColumn(std::ostream& out, ValueAt valueAt) const;
  // The plane's inner nodes (a, b) in the order of the columns.
  std::vector<std::pair<unsigned, unsigned>> planeNodes() const;
  // Opens a file (replacing it, or to append); false, with the warning once, when it fails.
  bool open(std::ofstream& file, const std::string& name, bool append);
  void checkWritten(const std::ofstream& file, const std::string& name);

  bool seepageLine_ = false;         // "wse" is listed
  bool planeFile_ = false;           // a quantity other than "velocity" is listed
  std::set<std::string> warned_;     // files named in a warning
};

}  // namespace KORVsub
