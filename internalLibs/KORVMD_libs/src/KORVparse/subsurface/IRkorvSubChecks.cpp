// A KORVSUB region's lattice against its BOUNDARY blocks and against the plane whose depths it
// takes, at validation: what the lattice would refuse only when the run builds it, and a lattice
// whose top lies below the plane's bed.
#include "KORVparse/subsurface/IRkorvSub.h"

#include "KORVparse/couplings/IRcoupling.h"
#include "KORVparse/couplings/IRcouplings.h"
#include "KORVparse/couplings/IRcouplingsub.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/subsurface/IRbndrSub.h"
#include "KORVparse/subsurface/IRgeomSub.h"
#include "KORVparse/subsurface/LatticeGeometry.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

std::array<double, 3> unit(const std::vector<double>& vector) {
  const double length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  return {vector[0] / length, vector[1] / length, vector[2] / length};
}

// The plan extent {x from, x to, y from, y to} of the lattice's nodes.
std::array<double, 4> latticeExtent(const IRgeomSub& geometry) {
  const std::array<double, 3> i = unit(geometry.base_vector_i), j = unit(geometry.base_vector_j);
  std::array<double, 4> extent{1e300, -1e300, 1e300, -1e300};
  for (double a : {0.0, geometry.no_cells_i * geometry.cell_size})
    for (double b : {0.0, geometry.no_cells_j * geometry.cell_size}) {
      const double x = geometry.ref_coordinates[0] + i[0] * a + j[0] * b;
      const double y = geometry.ref_coordinates[1] + i[1] * a + j[1] * b;
      extent = {std::min(extent[0], x), std::max(extent[1], x), std::min(extent[2], y), std::max(extent[3], y)};
    }
  return extent;
}

bool sameName(const std::string& a, const std::string& b) {
  return KORVtools::toUpperCase(a) == KORVtools::toUpperCase(b);
}

// The plane that an external coupling of the DOMAIN joins to the region through the boundary.
const IRkorvplane* planeOf(const IRkorvSub& region, const IRbndrSub& boundary) {
  const auto* domain = dynamic_cast<const IRdomain*>(region.getActualParent());
  if (domain == nullptr || domain->couplings_ptr == nullptr) return nullptr;
  for (const IRcoupling* coupling : domain->couplings_ptr->coupling_ptrV) {
    if (coupling->type != "external" || !sameName(coupling->externalSubdomain, region.regionName)) continue;
    const IRcouplingsub* subsurface = coupling->coupling_subsurface_ptr;
    if (subsurface != nullptr && !subsurface->external_interface.empty() &&
        subsurface->external_interface != boundary.name)
      continue;
    for (const IRkorvplane* plane : domain->cr2d_ptrV)
      if (sameName(plane->regionName, coupling->korvellaSubdomain)) return plane;
  }
  return nullptr;
}

}  // namespace

int IRkorvSub::checkBoundariesOnTheLattice() {
  const IRgeomSub& geometry = *geom_ptr;
  const long cells[3] = {geometry.no_cells_i, geometry.no_cells_j, geometry.no_cells_k};
  int errors = 0;
  for (const IRbndrSub* boundary : bndr_ptrV) {
    if (boundary->kind_code == IRbndrSub::CouplingKorvplane) continue;
    const std::string label =
        "BOUNDARY '" + boundary->name + "' (type '" + boundary->type + "', face '" + boundary->face + "')";
    const FaceAxes axes = faceAxes(boundary->face_letter);
    const std::pair<const char*, int> tags[] = {{"from_to1", axes.first}, {"from_to2", axes.second}};
    const std::vector<double>* ranges[] = {&boundary->from_to1, &boundary->from_to2};
    for (int r = 0; r < 2; ++r) {
      if (ranges[r]->size() != 2) continue;
      const int axis = tags[r].second;
      long indices[2];
      const std::optional<std::string> fault =
          faceRangeFault(label, tags[r].first, axis, (*ranges[r])[0], (*ranges[r])[1], geometry.ref_coordinates[axis],
                         geometry.cell_size, cells[axis], indices);
      if (!fault) continue;
      addError(*fault);
      ++errors;
      break;
    }
  }
  return errors;
}

int IRkorvSub::checkAgainstThePlaneAbove() {
  const IRgeomSub& geometry = *geom_ptr;
  int errors = 0;
  for (const IRbndrSub* boundary : bndr_ptrV) {
    if (boundary->kind_code != IRbndrSub::CouplingKorvplane) continue;
    const IRkorvplane* plane = planeOf(*this, *boundary);
    const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
    if (mesh == nullptr) continue;  // the coupling and the plane report their own faults
    const std::set<int> wanted(boundary->material_index.begin(), boundary->material_index.end());
    const std::array<double, 4> lattice = latticeExtent(geometry);
    std::set<int> present;
    std::array<double, 4> cells{1e300, -1e300, 1e300, -1e300};
    const auto apart = [&lattice](const std::array<double, 4>& box) {
      return box[0] > box[1] || lattice[1] < box[0] || box[1] < lattice[0] || lattice[3] < box[2] ||
             box[3] < lattice[2];
    };
    double lowestBed = 1e300;  // of the cells over the lattice
    for (const korv::text::CellCard& cell : mesh->cells()) {
      present.insert(cell.material);
      if (wanted.count(cell.material) == 0) continue;
      std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
      double lowest = 1e300;
      for (std::size_t k = 0; k < cell.corners; ++k) {
        const korv::text::NodeCard* node = mesh->node(cell.nodes[k]);
        if (node == nullptr) continue;
        box = {std::min(box[0], node->x), std::max(box[1], node->x), std::min(box[2], node->y),
               std::max(box[3], node->y)};
        lowest = std::min(lowest, node->z);
      }
      cells = {std::min(cells[0], box[0]), std::max(cells[1], box[1]), std::min(cells[2], box[2]),
               std::max(cells[3], box[3])};
      if (!apart(box)) lowestBed = std::min(lowestBed, lowest);
    }
    const std::string label = "BOUNDARY '" + boundary->name + "' (type 'coupling_korvplane')";
    if (apart(cells)) {
      const std::string planeText = "the plane '" + plane->regionName + "'";
      addError(noCoupledColumnText(label, regionName, lattice, cellsOfMaterialsText(wanted, cells, present, planeText)));
      ++errors;
      continue;
    }
    const double top = geometry.ref_coordinates[2] + geometry.no_cells_k * geometry.cell_size;
    if (lowestBed < 1e300 && top < lowestBed - geometry.cell_size)
      addWarning("The top of the lattice of the KORVSUB region '" + regionName + "' lies at " +
                 KORVtools::toString(top) + " m, " + KORVtools::toString(lowestBed - top) +
                 " m below the lowest bed of the cells of the plane '" + plane->regionName + "' over it, " +
                 KORVtools::toString(lowestBed) + " m: more than a cell (" +
                 KORVtools::toString(geometry.cell_size) + " m). The " + label +
                 " lays the plane's depths on the soil's top as if the bed lay there. Are the GEOMETRY's "
                 "ref_coordinates or no_cells_k meant to reach the bed?");
  }
  return errors;
}

}  // namespace KORVparse
