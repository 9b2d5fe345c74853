#include "PlaneTestSupport.h"

#include "KORVplane/grid/KPInputSMS.h"
#include "TestFolder.h"

#include <fstream>
#include <sstream>

namespace planetest {

const char* const unitSquareTriangles =
    "MESH2D\n"
    "ND 1 0 0 0\n"
    "ND 2 1 0 0\n"
    "ND 3 1 1 0\n"
    "ND 4 0 1 0\n"
    "E3T 1 1 2 3 1\n"
    "E3T 2 1 3 4 1\n"
    "NS 1 -2 south\n";

std::string rectangleMesh(int nx, int ny, double dx, double dy, bool triangles,
                          const std::function<double(double, double)>& z) {
  std::ostringstream text;
  text.precision(17);
  text << "MESH2D\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      text << "ND " << j * (nx + 1) + i + 1 << ' ' << i * dx << ' ' << j * dy << ' ' << z(i * dx, j * dy) << '\n';
  int cell = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1;
      const int b = a + 1;
      const int c = a + nx + 2;
      const int d = a + nx + 1;
      if (triangles) text << "E3T " << ++cell << ' ' << a << ' ' << b << ' ' << c << " 1\nE3T " << ++cell << ' ' << a
                          << ' ' << c << ' ' << d << " 1\n";
      else text << "E4Q " << ++cell << ' ' << a << ' ' << b << ' ' << c << ' ' << d << " 1\n";
    }
  return text.str();
}

std::string writeMesh(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

std::unique_ptr<KorvPlane::Grid> readMesh(const std::string& name, const std::string& text) {
  auto grid = std::make_unique<KorvPlane::Grid>();
  grid->setGeometryLimits(45.0, 0.06, 0.05);
  KorvPlane::InputSMS().read(writeMesh(name, text), *grid);
  return grid;
}

}  // namespace planetest
