// OutputAllAscii: the whole-domain output of format "ascii": "<prefix>_nds.dat" (node_centered)
// or "<prefix>_els.dat" (element_centered), a table with a row per location and a column per
// component of every plain value, one record per output time; at the end "<prefix>_nds_track.dat"
// or "_els_track.dat" with each accumulated value and its time per location. Names pass the
// registry (a repeated one gets ".1"); lines end in CR LF. A table that cannot be opened or
// written is an error naming it; every record reaches the disk with its time (flushed, checked).
//
//   # Number of Elements: 2
//   #X                \tY                \tZ                \tdepth            \t
//   # Output at t = 10
//                  0.5 \t             0.25 \t                0 \t            1.25
//
// Columns are 16 wide (labels left-, numbers right-justified) and separated by " \t"; numbers
// have 8 significant digits. With ids_instead_coords the mesh-file number replaces X, Y, Z.
// Node rows hold the node's position and bed elevation, element rows the element centre's.
// A continued run goes on with the table of its name (Korvella::ContinuedFile: its header and
// records up to the restart's time kept).
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <optional>
#include <ostream>

namespace KorvPlane {

class OutputAllAscii : public OutputAllBaseFile {
public:
  OutputAllAscii(const OutputAllSetup& setup, bool idsInsteadCoords)
      : OutputAllBaseFile(setup), idsInsteadCoords_(idsInsteadCoords) {}
  ~OutputAllAscii() override { joinQuietly(); }

protected:
  void openOutput() override;
  void beginStep() override;
  void writeValues() override;
  void closeOutput() override;
  void writeTracks() override;

private:
  // Opens the table `name` (what the registry gave for `requested`), going on with the records
  // kept when it is continued; failing is an error naming it.
  void openTable(const std::string& requested, const std::string& name, Korvella::ContinuedFile* continued,
                 Korvella::OutputTextFile::Kind kind = Korvella::OutputTextFile::Kind::records);
  // Closes the open table; a failed write is an error naming it.
  void closeTable();
  void writeHeadLine(std::ostream& out) const;
  // The location columns of the header line, left-justified.
  void writeLocationLabels(std::ostream& out) const;
  // The first fields of a row.
  void writeLocation(std::size_t i);

  Korvella::CrLfFile file_;
  std::string name_;  // of the open table
  std::optional<Korvella::ContinuedFile> continued_;  // until the first record
  bool idsInsteadCoords_;
};

}  // namespace KorvPlane
