// OutputTecplot: the whole-domain output of format "tecplot": Tecplot finite-element files with
// one zone per output time, X, Y and Z (the nodes' bed at the zone's time) and the plain
// values' columns, nodal (node_centered) or cell-centred (element_centered): one file
// "<prefix>_nds_tecplot.dat" or "<prefix>_els_tecplot.dat", with split_file one per column
// ("<prefix>_els_depth_tecplot.dat"), as text or with `binary` as TecIO binary (".plt"). The
// first zone holds X, Y and the connectivity (four corners per element, a triangle's third
// twice), later zones share them from it. At the end "<stem>_track_tecplot" holds per
// accumulated column "<key>_<label>" and its time "t_<key>_<label>". Names pass the registry
// (".1" for a repeated one).
//
//   TITLE = "KORVELLA_OUTPUT"
//   VARIABLES = "X", "Y", "Z", "depth", "velocity_x", "velocity_y"
//   ZONE T="10" , DATAPACKING = BLOCK, N = 5, E = 2, ZONETYPE=FEQUADRILATERAL,
//        VARLOCATION=([4-6] = CELLCENTERED), VARSHARELIST = ([1, 2]=1), CONNECTIVITYSHAREZONE = 1
//
// (the zone line is one line; the first zone has no share list). Numbers have 8 significant
// digits, 50 a line. A file that cannot be opened is a warning naming the file, given once, and
// the run goes on without it; a zone the file does not take (a full disk, the file-size limit)
// is an error naming it, which ends the run. Binary files are written through
// korv_tecio with the working directory as scratch directory, every sequence of calls under
// tecio::Sequence; each zone is in the file once written, as a text file's (a kill keeps the
// zones before), the first once the run has begun (tecio::holdFileName: a run that stops in its
// set-up leaves the earlier file). A continued run goes on with the files of its names: their zones up to the
// restart's time stay (Korvella::ContinuedFile, tecio::teciniContinued), and its zones share
// from the first of them.
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/TecplotFileTrouble.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KorvPlane {

class OutputTecplot : public OutputAllBaseFile {
public:
  OutputTecplot(const OutputAllSetup& setup, bool binary, bool splitFile);
  ~OutputTecplot() override;

protected:
  void openOutput() override;
  void writeValues() override;
  void closeOutput() override;
  void writeTracks() override;

private:
  // One file of the output: its trouble (name) and the columns it holds.
  struct File {
    Korvella::TecplotFileTrouble trouble;
    std::vector<Column> columns;
    Korvella::OutputTextFile text;
    std::int32_t number = -1;  // TecIO's, when open
    bool firstZone = true;     // the next zone is the file's first
    // A continued file's zones kept, until its first zone: the text file's and the count of
    // the binary file's.
    std::optional<Korvella::ContinuedFile> continued;
    int zonesKept = 0;
    // The binary file takes its name when the run begins (Korvella::OutputsOnHold).
    std::unique_ptr<Korvella::AtRunStart> named;
  };

  // Opens the file; `continued`: a main file, which goes on with the file of its name in a
  // continued run.
  void openText(File& file, const std::vector<std::string>& labels, bool continued = false);
  void openBinary(File& file, const std::vector<std::string>& labels, bool continued = false);
  // Before a continued file's first zone: the kept zones of its time and later go.
  void continueAt(File& file) const;
  // The zone line of a text file with `variables` variables.
  void writeZoneLine(std::ostream& out, std::size_t variables, bool shared) const;
  // The X and Y (first zone only) and Z columns, then `columns`, then the connectivity (first
  // zone only).
  void writeTextZone(std::ostream& out, const std::vector<const std::vector<double>*>& columns, bool first) const;
  // Fails naming the file when a call fails.
  void writeBinaryZone(File& file, const std::vector<const std::vector<double>*>& columns, bool first,
                       const std::string& title) const;
  std::vector<std::int32_t> connectivity() const;
  std::string stem() const { return prefix_ + (nodeCentered_ ? "_nds" : "_els"); }
  std::string extension() const { return binary_ ? ".plt" : ".dat"; }

  bool binary_;
  bool splitFile_;
  std::vector<std::unique_ptr<File>> files_;
};

}  // namespace KorvPlane
