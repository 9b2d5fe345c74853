// A KORVSUB region's lattice against its BOUNDARY blocks and against the plane whose depths it
// takes, at validation: what the lattice would refuse only when the run builds it, and a lattice
// whose top lies below the plane's bed.
#include "KORVparse/subsurface/IRkorvSub.h"

#include "KORVparse/couplings/IRcoupling.h"
#include "KORVparse/couplings/IRcouplings.h"
#include "KORVparse/couplings/IRcouplingsub.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/subsurface/IRbndrSub.h"
#include "KORVparse/subsurface/IRgeomSub.h"
#include "KORVparse/subsurface/LatticeGeometry.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

// Scales a base vector to length 1, so that only its direction counts: (0, 2, 0) gives (0, 1, 0).
// It needs three values and a non-zero length, which the validation of GEOMETRY asks for.
std::array<double, 3> unit(const std::vector<double>& vector) {
  const double length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  return {vector[0] / length, vector[1] / length, vector[2] / length};
}

// The plan extent {x from, x to, y from, y to} of the lattice's nodes.
std::array<double, 4> latticeExtent(const IRgeomSub& geometry) {
  // Normalised first, because the edge lengths come from the cell counts and cell_size, not from
  // the length of the base vectors.
  const std::array<double, 3> i = unit(geometry.base_vector_i), j = unit(geometry.base_vector_j);
  // Starts inside out, with each minimum huge and each maximum hugely negative, so that the first
  // corner replaces all four values.
  std::array<double, 4> extent{1e300, -1e300, 1e300, -1e300};
  // Visits the four plan corners. With ref_coordinates (10, 20), axes along x and y and 4 by 2
  // cells of 0.5 m, the result is {10, 12, 20, 21}. For a lattice turned against the axes it is
  // the enclosing box, which is larger than the lattice itself.
  for (double a : {0.0, geometry.no_cells_i * geometry.cell_size})
    for (double b : {0.0, geometry.no_cells_j * geometry.cell_size}) {
      const double x = geometry.ref_coordinates[0] + i[0] * a + j[0] * b;
      const double y = geometry.ref_coordinates[1] + i[1] * a + j[1] * b;
      extent = {std::min(extent[0], x), std::max(extent[1], x), std::min(extent[2], y), std::max(extent[3], y)};
    }
  return extent;
}

// Region names are compared without regard to case, unlike the boundary names in planeOf.
bool sameName(const std::string& a, const std::string& b) {
  return KORVtools::toUpperCase(a) == KORVtools::toUpperCase(b);
}

// The plane that an external coupling of the DOMAIN joins to the region through the boundary.
const IRkorvplane* planeOf(const IRkorvSub& region, const IRbndrSub& boundary) {
  // The result is null if the region does not sit directly in a DOMAIN or the DOMAIN has no
  // couplings; callers must expect that.
  const auto* domain = dynamic_cast<const IRdomain*>(region.getActualParent());
  if (domain == nullptr || domain->couplings_ptr == nullptr) return nullptr;
  for (const IRcoupling* coupling : domain->couplings_ptr->coupling_ptrV) {
    if (coupling->type != "external" || !sameName(coupling->externalSubdomain, region.regionName)) continue;
    const IRcouplingsub* subsurface = coupling->coupling_subsurface_ptr;
    // A coupling that names no external interface applies to whichever boundary is asked about;
    // one that names an interface applies only to the boundary of exactly that name.
    if (subsurface != nullptr && !subsurface->external_interface.empty() &&
        subsurface->external_interface != boundary.name)
      continue;
    // The first plane of the right name wins. If the coupling names a plane that is not in the
    // DOMAIN, the search goes on with the next coupling.
    for (const IRkorvplane* plane : domain->cr2d_ptrV)
      if (sameName(plane->regionName, coupling->korvellaSubdomain)) return plane;
  }
  return nullptr;
}

}  // namespace

// Looks for the coupled surface first and then goes through the boundaries, so the warning about
// the north face does not depend on their order in the input. Warnings are not counted in the
// result.
int IRkorvSub::checkBoundariesOnTheLattice() {
  const IRgeomSub& geometry = *geom_ptr;
  // Ordered like ref_coordinates, so that one axis number, 0 for i, 1 for j and 2 for k, picks
  // both the cell count and the corner coordinate.
  const long cells[3] = {geometry.no_cells_i, geometry.no_cells_j, geometry.no_cells_k};
  const IRbndrSub* surface = nullptr;  // the boundary that lays a plane's depths on the top
  for (const IRbndrSub* boundary : bndr_ptrV)
    if (surface == nullptr && boundary->kind_code == IRbndrSub::CouplingKorvplane && planeOf(*this, *boundary))
      surface = boundary;
  int errors = 0;
  for (const IRbndrSub* boundary : bndr_ptrV) {
    // A coupled boundary takes its place from the plane and is examined in
    // checkAgainstThePlaneAbove instead.
    if (boundary->kind_code == IRbndrSub::CouplingKorvplane) continue;
    const std::string label =
        "BOUNDARY '" + boundary->name + "' (type '" + boundary->type + "', face '" + boundary->face + "')";
    warnOfHeadsInCentimetres(*boundary, label);
    if (surface != nullptr && boundary->face_letter == 'n')
      addWarning(label + ": the face north is the top of the lattice (its highest z; south is the bottom), where the "
                 "BOUNDARY '" + surface->name + "' (type 'coupling_korvplane') lays the depths of the plane '" +
                 planeOf(*this, *surface)->regionName +
                 "' on the soil at every exchange, over this boundary. Is face = south meant, the bottom?");
    // A face is spanned by two of the three axes; from_to1 runs along the first and from_to2 along
    // the second.
    const FaceAxes axes = faceAxes(boundary->face_letter);
    const std::pair<const char*, int> tags[] = {{"from_to1", axes.first}, {"from_to2", axes.second}};
    const std::vector<double>* ranges[] = {&boundary->from_to1, &boundary->from_to2};
    for (int r = 0; r < 2; ++r) {
      // A range that does not hold exactly two values is passed over here, which also keeps the
      // indexing below within the vector.
      if (ranges[r]->size() != 2) continue;
      const int axis = tags[r].second;
      long indices[2];
      const std::optional<std::string> fault =
          faceRangeFault(label, tags[r].first, axis, (*ranges[r])[0], (*ranges[r])[1], geometry.ref_coordinates[axis],
                         geometry.cell_size, cells[axis], indices);
      if (!fault) continue;
      addError(*fault);
      ++errors;
      // One error per boundary is enough: a fault in from_to1 leaves from_to2 unchecked until it
      // is corrected.
      break;
    }
  }
  return errors;
}

// Pressure heads and water levels in m: one in cm reaches a hundred times as far, far beyond
// the soil column it acts on.
void IRkorvSub::warnOfHeadsInCentimetres(const IRbndrSub& boundary, const std::string& label) {
  // The limit is a length in m, so it makes sense only for the two kinds whose series holds heads
  // or water levels.
  if (boundary.kind_code != IRbndrSub::Pressure && boundary.kind_code != IRbndrSub::Hydrostatic) return;
  const double height = geom_ptr->no_cells_k * geom_ptr->cell_size;
  const std::vector<double>* farthest = nullptr;
  // Keeps the row whose second column is largest in magnitude, so strong suction counts like
  // strong pressure. Rows with fewer than two columns are skipped, and with none left `farthest`
  // stays null.
  for (const std::vector<double>& row : boundary.series)
    if (row.size() >= 2 && (farthest == nullptr || std::abs(row[1]) > std::abs((*farthest)[1]))) farthest = &row;
  // With no_cells_k = 20 and cell_size = 0.1 the height is 2 m and the limit 20 m: a head of -150
  // is reported with the suggestion -1.5 m, while exactly 20 still passes.
  if (farthest == nullptr || !(std::abs((*farthest)[1]) > 10.0 * height)) return;
  const double value = (*farthest)[1];
  const bool pressure = boundary.kind_code == IRbndrSub::Pressure;
  addWarning(label + ": its series file '" + boundary.file + "' gives " +
             (pressure ? "a pressure head of " : "a water level above the lattice's bottom of ") +
             KORVtools::toString(value) + " m (at t = " + KORVtools::toString((*farthest)[0]) +
             " s), more than ten times the height of the lattice, " + KORVtools::toString(height) +
             " m (no_cells_k = " + std::to_string(geom_ptr->no_cells_k) + " of cell_size = " + KORVtools::toString(geom_ptr->cell_size) +
             " m). It is given in m; is it written in cm (" + KORVtools::toString(value / 100.0) + " m)?");
}

// Handles each coupled boundary on its own, from coarse to fine: do lattice and plane overlap in
// plan, does the plane have the morphology it needs, and do their elevations meet. The two faults
// of position, beside the cells or above their bed, end the checks of that boundary, since later
// comparisons would mean nothing.
int IRkorvSub::checkAgainstThePlaneAbove() {
  const IRgeomSub& geometry = *geom_ptr;
  int errors = 0;
  for (const IRbndrSub* boundary : bndr_ptrV) {
    if (boundary->kind_code != IRbndrSub::CouplingKorvplane) continue;
    const IRkorvplane* plane = planeOf(*this, *boundary);
    const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
    if (mesh == nullptr) continue;  // the coupling and the plane report their own faults
    // The boundary couples only cells with these material numbers; other cells of the mesh do not
    // count for the overlap or the bed.
    const std::set<int> wanted(boundary->material_index.begin(), boundary->material_index.end());
    const std::array<double, 4> lattice = latticeExtent(geometry);
    // Takes in the materials of the whole mesh, including the unwanted ones, so that the error
    // text can tell which numbers exist. The insertion must therefore stay ahead of the `continue`
    // in the loop.
    std::set<int> present;
    std::array<double, 4> cells{1e300, -1e300, 1e300, -1e300};
    // The first condition recognises a box that no node has filled, still inside out, and calls it
    // apart. The comparisons are strict, so boxes that share just an edge count as touching.
    const auto apart = [&lattice](const std::array<double, 4>& box) {
      return box[0] > box[1] || lattice[1] < box[0] || box[1] < lattice[0] || lattice[3] < box[2] ||
             box[3] < lattice[2];
    };
    double lowestBed = 1e300, highestBed = -1e300;  // of the cells over the lattice
    for (const korv::text::CellCard& cell : mesh->cells()) {
      present.insert(cell.material);
      if (wanted.count(cell.material) == 0) continue;
      std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
      double lowest = 1e300, highest = -1e300;
      for (std::size_t k = 0; k < cell.corners; ++k) {
        const korv::text::NodeCard* node = mesh->node(cell.nodes[k]);
        // A node number missing from the mesh is left out of the box. If no corner is found, the
        // box stays inside out and changes neither the common box nor the bed range.
        if (node == nullptr) continue;
        box = {std::min(box[0], node->x), std::max(box[1], node->x), std::min(box[2], node->y),
               std::max(box[3], node->y)};
        lowest = std::min(lowest, node->z);
        highest = std::max(highest, node->z);
      }
      cells = {std::min(cells[0], box[0]), std::max(cells[1], box[1]), std::min(cells[2], box[2]),
               std::max(cells[3], box[3])};
      // Only cells whose box meets the lattice's box give bed elevations, so a distant hill or
      // channel of the same material does not distort the height checks.
      if (!apart(box)) lowestBed = std::min(lowestBed, lowest), highestBed = std::max(highestBed, highest);
    }
    const std::string label = "BOUNDARY '" + boundary->name + "' (type 'coupling_korvplane')";
    // Compares the common box of the wanted cells; it is also still empty, and so apart, when the
    // mesh has no cell of these materials.
    if (apart(cells)) {
      const std::string planeText = "the plane '" + plane->regionName + "'";
      addError(noCoupledColumnText(label, regionName, lattice, cellsOfMaterialsText(wanted, cells, present, planeText)));
      ++errors;
      continue;
    }
    errors += checkPlaneMorphology(*plane);
    // The common box can meet the lattice although no single cell does, as with cells lying on
    // both sides of it. There is then no bed elevation to compare.
    if (lowestBed == 1e300) continue;
    const double h = geometry.cell_size, bottom = geometry.ref_coordinates[2];
    // The top is found from the vertical corner coordinate: a bottom at 0 m with 20 cells of 0.1 m
    // gives 2 m.
    const double top = bottom + geometry.no_cells_k * h;
    // The coupling switches off every node that lies, lowered by z_reduction cells, above the
    // bed: the lowest soil layer (k = 1) above the highest bed leaves no node to compute.
    if (bottom + (1.0 - boundary->z_reduction) * h > highestBed) {
      // Repeats the comparison as if cell_size had been given in cm, to choose the hint. Take
      // z_reduction = 0, a bottom at 0 m, 20 cells of size 10 and a bed from 1.5 to 1.8 m: the
      // lowest soil node at 10 m is above the bed, but with 0.1 m it lies at 0.1 m and the top at
      // 2 m, so the lattice would reach the bed and the text asks about cm.
      const double centimetres = h / 100.0;
      const bool reaches = bottom + (1.0 - boundary->z_reduction) * centimetres <= highestBed &&
                           bottom + geometry.no_cells_k * centimetres >= lowestBed - centimetres;
      addError("The lattice of the KORVSUB region '" + regionName + "' lies above the bed of the cells of the plane '" +
               plane->regionName + "' over it (" + KORVtools::toString(lowestBed) + " to " +
               KORVtools::toString(highestBed) + " m): its lowest soil nodes (k = 1) stand at " +
               KORVtools::toString(bottom + h) + " m, and the " + label +
               " switches off every node above the plane's bed, so that no node is left to compute (every output "
               "would show -100). The lattice is " + KORVtools::toString(top - bottom) + " m high: no_cells_k = " +
               std::to_string(geometry.no_cells_k) + " cells of cell_size = " + KORVtools::toString(h) + " m. " +
               (reaches ? "Is cell_size written in cm (" + KORVtools::toString(centimetres) + " m)?"
                        : std::string("Are the GEOMETRY's ref_coordinates meant to lie below the bed?")));
      ++errors;
      continue;
    }
    // One cell of distance is tolerated. With the top at 2 m and cells of 0.1 m, a lowest bed at
    // 2.05 m passes, while one at 2.5 m is reported as 0.5 m above the top. The run can still go
    // ahead, so `errors` does not change.
    if (top < lowestBed - geometry.cell_size)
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

// The pore pressures that the plane takes from the soil go through its sediment parameters, which
// only a MORPHOLOGY block makes; a bed that moves over soil needs the apparent cohesion too.
int IRkorvSub::checkPlaneMorphology(const IRkorvplane& plane) {
  // Returns 1 at the first fault, otherwise 0; the second test needs the MORPHOLOGY block that the
  // first one establishes.
  const IRmorph2d* morphology = plane.morph_ptr;
  if (morphology == nullptr) {
    addError(planeWithoutMorphologyText(plane.regionName, regionName));
    return 1;
  }
  if (morphology->apparentcohesion_ptr != nullptr) return 0;
  std::string moving;
  const std::pair<const char*, bool> blocks[] = {{"BEDLOAD", morphology->bedload_ptr != nullptr},
                                                 {"SUSPENDED_LOAD", morphology->susp_load_ptr != nullptr},
                                                 {"GRAVITATIONAL_TRANSPORT", morphology->gravity_ptr != nullptr}};
  // Names the blocks that move the bed, for example "BEDLOAD, SUSPENDED_LOAD". An empty list means
  // a bed that stays put, which needs no cohesion.
  for (const auto& [block, given] : blocks)
    if (given) moving += (moving.empty() ? "" : ", ") + std::string(block);
  if (moving.empty()) return 0;
  addError("The MORPHOLOGY of the plane '" + plane.regionName + "' over the subsurface region '" + regionName +
           "' moves its bed (" + moving + ") but has no APPARENT_COHESION block, which says how the soil's "
           "suction holds the bed's grains. Please add APPARENT_COHESION { } (its defaults) to its MORPHOLOGY.");
  return 1;
}

}  // namespace KORVparse
