// OutputVTKfile: the whole-domain output of format "vtk": per output time a legacy VTK text file
// (version 2.0, unstructured grid of the mesh's triangles and quadrilaterals) with the plain
// values as POINT_DATA (node_centered) or CELL_DATA (element_centered), named
// "<prefix>_nds_vtk_all-<T>.vtk" or "<prefix>_els_vtk_all-<T>.vtk", T the time's whole seconds;
// with split_file one file per component ("<prefix>_els_depth_vtk-<T>.vtk") and per vector
// ("<prefix>_els_velocity_vtk-<T>.vtk"). Names pass the registry, so two times with the same
// whole seconds give "-10.vtk" and "-10.vtk.1". At the end "<prefix>_els_vtk_track.vtk" holds
// every accumulated value as "<key>_<label>" and its time as "<key>_<label>_time".
//
// Vectors are VECTORS sections of (x, y, 0.0), everything else SCALARS; numbers have 8
// significant digits, lines end in CR LF, the points' z is the bed at the record's time.
#pragma once

#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <functional>
#include <string>

namespace Korvella {
class CrLfFile;
}

namespace KorvPlane {

class OutputVTKfile : public OutputAllBaseFile {
public:
  OutputVTKfile(const OutputAllSetup& setup, bool splitFile) : OutputAllBaseFile(setup), splitFile_(splitFile) {}
  ~OutputVTKfile() override { joinQuietly(); }

protected:
  void writeValues() override;
  void writeTracks() override;

private:
  // Opens the file (through the registry), writes header, mesh and the attribute line, then the
  // sections of `body`, and closes it; a file that cannot be opened is an error naming it.
  void writeFile(const std::string& name, const std::function<void(Korvella::CrLfFile&)>& body) const;
  void writeScalars(Korvella::CrLfFile& file, const std::string& label, const std::vector<double>& values) const;
  std::string stem() const { return prefix_ + (nodeCentered_ ? "_nds" : "_els"); }

  bool splitFile_;
};

}  // namespace KorvPlane
