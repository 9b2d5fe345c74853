// The particle locate kernel (`LagrangianLocate`): every active particle finds the mesh cell that
// contains it through the search grid, and takes that cell's depth-averaged flow velocity; a
// particle that is not active or lies in no cell is parked.
//
// The leaf of a point is (x - x0) / w and (y - y0) / w truncated and clamped to the grid, so a
// point outside the grid is searched in the nearest border leaf. The leaf's cells are tried in
// list order, first by bounding box, then with `polygonContainsPoint` on the cell's three nodes
// (`NdCoords`); the first that contains the point wins. A cell shallower than the precision's
// threshold gives no flow velocity, but still holds the particle.
//
// The cell data and the grid lists reach the body through anchor maps: the pointers are the
// starts of the whole arrays, indexed by the particle's cell and leaf.
#pragma once

#include <algorithm>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/particles/ParticleRows.h"
#include "kernels/particles/PolygonContainsPoint.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// Leaf row or column of a coordinate measured in leaves, clamped to [0, count - 1] while still real
// so that a point far outside the grid (or no number at all) cannot overflow the cast.
template <typename Real>
PARLOOP_HOST_DEVICE inline int gridIndex(Real leaves, int count) {
  if (!(leaves > Real(0))) return 0;
  if (leaves >= static_cast<Real>(count - 1)) return count - 1;
  return static_cast<int>(leaves);
}

// The cell of the grid's leaf lists that contains (x, y), or -1.
template <typename Real>
PARLOOP_HOST_DEVICE inline int findParticleCell(Real x, Real y, const Real* ndCoords, const int* listIndex, const int* cellList) {
  using model::ParameterID;
  namespace grid = particle::quadTreeDefinition;
  namespace dims = particle::quadTreeDimensions;
  const Real width = realParameter<Real>(ParameterID::QtreeDefinition, grid::resolution);
  const Real x0 = realParameter<Real>(ParameterID::QtreeDefinition, grid::originX);
  const Real y0 = realParameter<Real>(ParameterID::QtreeDefinition, grid::originY);
  const int rows = intParameter(ParameterID::QtreeDimensions, dims::rows);
  const int columns = intParameter(ParameterID::QtreeDimensions, dims::columns);
  const int leaf = gridIndex((y - y0) / width, rows) * columns + gridIndex((x - x0) / width, columns);
  const int* entry = listIndex + 2 * leaf;
  const int* cells = cellList + entry[particle::listIndex::offset];
  for (int k = 0; k < entry[particle::listIndex::count]; ++k) {
    const Real* corner = ndCoords + 6 * cells[k];
    const Real xmin = std::min({corner[0], corner[2], corner[4]}), xmax = std::max({corner[0], corner[2], corner[4]});
    const Real ymin = std::min({corner[1], corner[3], corner[5]}), ymax = std::max({corner[1], corner[3], corner[5]});
    if (x < xmin || x > xmax || y < ymin || y > ymax) continue;
    if (polygonContainsPoint(corner, 3, x, y)) return cells[k];
  }
  return -1;
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_LAGRANGIAN_Locate(const Real* ndCoords, const Real* hydState, const Real* bottomEl,
                                                         const int* listIndex, const int* cellList, Real* position, Real* velocity,
                                                         Real* age, int* ids) {
  const int cell = isActiveParticle(ids)
                       ? detail::findParticleCell(position[0], position[1], ndCoords, listIndex, cellList)
                       : -1;
  if (cell < 0) {
    parkParticle(position, velocity, age, ids);
    ids[particle::ids::cell] = -1;
    return;
  }
  const Real* state = hydState + 3 * cell;
  const Real depth = state[0] - bottomEl[cell];
  const bool flowing = !(depth < Thresholds<Real>::tiny);
  velocity[particle::velocity::flowU] = flowing ? state[1] / depth : Real(0);
  velocity[particle::velocity::flowV] = flowing ? state[2] / depth : Real(0);
  ids[particle::ids::marker] = particle::Active;
  ids[particle::ids::cell] = cell;
}

}  // namespace kernels
