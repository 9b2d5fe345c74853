// Test support of the plane model: small meshes written as `.2dm` text into the test case's own
// folder, read into a grid, and the reporter's console output captured around a call.
#pragma once

#include "KORVplane/grid/KPGrid.h"

#include <functional>
#include <memory>
#include <string>

namespace planetest {

// Writes the text to <test folder>/<name> and returns the path.
std::string writeMesh(const std::string& name, const std::string& text);

// Reads the mesh text through InputSMS into a new grid with the default check limits
// (45, 0.06, 0.05).
std::unique_ptr<KorvPlane::Grid> readMesh(const std::string& name, const std::string& text);

// A rectangle of nx by ny cells of size dx by dy with its lower left corner at the origin, as
// `.2dm` text: nodes numbered row by row from 1, bed elevation z(x, y); each cell one
// quadrilateral or two triangles (split along the diagonal from its lower left corner).
std::string rectangleMesh(int nx, int ny, double dx, double dy, bool triangles,
                          const std::function<double(double, double)>& z = [](double, double) { return 0.0; });

// The unit square as two triangles: nodes 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1), cells 1 (1 2 3)
// and 2 (1 3 4), the nodestring "south" over 1 and 2.
extern const char* const unitSquareTriangles;

}  // namespace planetest
