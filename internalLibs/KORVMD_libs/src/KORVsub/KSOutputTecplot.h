// OutputTecplot ("tecplot"): a cut of a subsurface region as a Tecplot text file, one file per
// kind of output, one ordered zone per record appended to it:
//   <region>_tecplot.dat                 a cut plane: its listed quantities (all but "velocity",
//                                        which Tecplot output does not support) at the plane's
//                                        inner nodes, X and Y the two in-plane coordinates
//   <region>_tecplot_seepage_line.dat    a seepage line ("wse"): per column along the plane its
//                                        position X and its highest seepage level WSE, -1 where
//                                        it has none
// Every column is nodal, the zone's I J its nodes, so that a reader takes each zone as it is.
// A zone's title is the time of the state it holds; a record is due when that time reaches the
// due time (Output's schedule), and the state at the end of the run is written too. A file
// that cannot be opened or written (a full disk) is an error naming it. A hotstart goes on with
// the file of its name (ContinuedFile.h: the header and the zones up to the restart's time kept),
// its first zone the one its schedule gives after its start, as in the run it continues.
#pragma once

#include "KORVsub/KSOutputCut.h"

#include "KORVcore/ContinuedFile.h"

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace KORVsub {

class OutputTecplot : public OutputCut {
public:
  using OutputCut::OutputCut;

  // The header of its file.
  void initialize() override;
  void writeIfDue(double time, double dt) override;
  // The state at the end of the run, unless the last zone holds it.
  void finalize(double time, double dt) override;

  // The name of the file it writes, empty when it writes none.
  std::string fileName() const;
  std::vector<std::string> fileNames() const override;

private:
  bool isSeepageLine() const;
  // The quantities of a cut plane's columns.
  std::vector<int> planeQuantities() const;
  void writeZone(double time);
  void writePlaneZone(std::ostream& out, double time) const;
  void writeSeepageZone(std::ostream& out, double time) const;
  // The values of a column: a newline before the 49th, 99th, ... value, each followed by a blank.
  template <typename ValueAt>
  void writeColumn(std::ostream& out, ValueAt valueAt) const;
  // The plane's inner nodes (a, b) in the order of the columns.
  std::vector<std::pair<unsigned, unsigned>> planeNodes() const;
  Korvella::OutputTextFile file_;  // from initialize to finalize
  std::optional<Korvella::ContinuedFile> continued_;  // until the first zone
  bool written_ = false;      // a zone has been written
  bool scheduleContinued_ = false;  // a hotstart's schedule goes on past its start
  double lastWritten_ = 0.0;  // the time of the last zone
};

}  // namespace KORVsub
