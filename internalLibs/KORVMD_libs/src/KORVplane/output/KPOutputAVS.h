// OutputAVS: the SPECIAL_OUTPUT type "avs_ucd": "<prefix>_Movie_AVS.inp", the mesh and one step
// block per output time in the AVS UCD multi-step layout: the bed level at the nodes, then wse,
// depth and velocity (x, y) of every element. Nodes and elements are numbered by their position
// in the mesh from 1. Numbers have 6 significant digits, lines end in CR LF. The file begins:
//
//   <number of step blocks> data step1, the node and element counts, a line per node
//   ("\t1\t0\t0\t0.0 ") and per element ("\t1\t1\ttri\t1\t2\t3 ", a quadrilateral's line
//   without the last blank), then the first block; every further block starts "step2\t<t> ".
//
// The count leaves room for itself on its line and is written again by finalize with the blocks
// written, so a reader takes every state. A file that cannot be opened or written is an error
// naming it.
//
// A continued run goes on with the file of its name (Korvella::ContinuedFile) when it holds this
// mesh: the blocks up to the restart's time stay (the first, which has no time line, always), the
// count is written anew for them, and the run numbers its blocks on from there. The restarts keep
// the output's schedule, so a continued movie takes its frames at the times of the uninterrupted
// one. A movie that starts anew (continued from the start state, whose restart keeps no
// output's schedule) writes its blocks of the restart's time and later anew, the first too when
// no later one is kept.
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVplane/output/KPOutput2.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace KorvPlane {

class OutputAVS : public Output2 {
public:
  OutputAVS(Grid* grid, double startTime, double interval, double minWaterDepth, std::string regionName,
            std::string prefix);

  void writeIfDue(const OutputTime& time) override;
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;
  // Its schedule: the next output time.
  std::vector<double> keptState() override { return {nextOutputTime_}; }
  bool takeUpState(const std::vector<double>& state) override;

private:
  // The count line: the count, room for a longer one, and the line end.
  static std::string countLine(int count);
  // Writes the count line over the file's first line.
  void rewriteCount(int count);
  void check() const;

  Korvella::CrLfFile file_;
  std::string name_;
  int stepCounter_ = 1;  // the number of the next block
  std::optional<Korvella::ContinuedFile> continued_;  // until the first block
  std::uintmax_t meshBytes_ = 0;  // of the count line and the mesh in the file
  bool scheduleTakenUp_ = false;
};

}  // namespace KorvPlane
