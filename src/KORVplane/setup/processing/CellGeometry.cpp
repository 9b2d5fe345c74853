// The geometry of the cells, read from the mesh content (0): the set CellsAll (its size), the
// three edges of every cell and the neighbour across each (maps EdgesAll and NbrCells of
// CellsAll), the cell's side of each edge (EdgeSign: +1 left, -1 right), the number of true
// neighbours (NrTrueNb), the area (GeomArea), the centroid (Coordnts) and the weights of the
// first-order reconstruction (GeomWght).
//
// A cell's edges are taken in the order of its half-edges, starting with the one the face
// refers to; neighbour k lies across edge k, and a cell without neighbour there (domain
// boundary) names itself. GeomWght holds (w_x, w_y) per neighbour such that the sum of
// (z_k - z_cell) w_k is the least-squares gradient of z over the true neighbours; a cell with
// fewer than two true neighbours (or collinear ones) has no gradient and all weights 0.
#include "CellFields.h"

#include "ParameterStore.h"

#include "IContent.h"

#include <array>
#include <iostream>

namespace setup {

namespace {

// The three half-edges of cell f, in face order.
std::array<MeshKP::HalfedgeHandle, 3> halfedgesOf(const MeshKP& mesh, int f) {
  const MeshKP::HalfedgeHandle first = mesh.halfedge_handle(MeshKP::FaceHandle(f));
  const MeshKP::HalfedgeHandle second = mesh.next_halfedge_handle(first);
  return {first, second, mesh.next_halfedge_handle(second)};
}

// The cell across half-edge h of cell f; f itself on the domain boundary.
int neighbourAcross(const MeshKP& mesh, MeshKP::HalfedgeHandle h, int f) {
  const MeshKP::FaceHandle other = mesh.face_handle(mesh.opposite_halfedge_handle(h));
  return other.is_valid() ? other.idx() : f;
}

// Allocates one item per cell and fills it with fill(mesh, cell, item) in a parallel loop.
template <typename Fill>
void fillPerCell(api::IContent* content, Fill fill) {
  const MeshKP& mesh = meshOf(content);
  const int cells = static_cast<int>(mesh.n_faces());
  content->allocate(static_cast<std::uint32_t>(cells));
#pragma omp parallel for schedule(static)
  for (int f = 0; f < cells; ++f) fill(mesh, f, static_cast<std::uint32_t>(f));
}

void storeCellCount(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                    const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(meshOf(content).n_faces());
  std::cout << " -> Number of Cells: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void storeCellEdges(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    const auto half = halfedgesOf(mesh, f);
    for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(i, k, mesh.edge_handle(half[k]).idx());
  });
}

void storeNeighbourCells(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    const auto half = halfedgesOf(mesh, f);
    for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(i, k, neighbourAcross(mesh, half[k], f));
  });
}

void storeEdgeSigns(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    const auto half = halfedgesOf(mesh, f);
    for (std::uint32_t k = 0; k < 3; ++k) {
      const bool left = mesh.halfedge_handle(mesh.edge_handle(half[k]), 0) == half[k];
      content->setInteger(i, k, left ? 1 : -1);
    }
  });
}

void storeTrueNeighbourCounts(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    std::int32_t count = 0;
    for (const auto h : halfedgesOf(mesh, f)) count += neighbourAcross(mesh, h, f) != f ? 1 : 0;
    content->setInteger(i, count);
  });
}

void storeCellAreas(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    content->setReal(i, mesh.data(MeshKP::FaceHandle(f)).area);
  });
}

void storeCentroids(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    const auto& face = mesh.data(MeshKP::FaceHandle(f));
    content->setReal(i, 0, face.centroidX);
    content->setReal(i, 1, face.centroidY);
  });
}

void storeReconstructionWeights(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                const bool& write) {
  if (!write) return;
  fillPerCell(content, [&](const MeshKP& mesh, int f, std::uint32_t i) {
    const auto& cell = mesh.data(MeshKP::FaceHandle(f));
    std::array<double, 3> dx{}, dy{};
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    const auto half = halfedgesOf(mesh, f);
    for (std::size_t k = 0; k < 3; ++k) {
      const int n = neighbourAcross(mesh, half[k], f);
      if (n == f) continue;
      const auto& other = mesh.data(MeshKP::FaceHandle(n));
      dx[k] = other.centroidX - cell.centroidX;
      dy[k] = other.centroidY - cell.centroidY;
      sxx += dx[k] * dx[k];
      sxy += dx[k] * dy[k];
      syy += dy[k] * dy[k];
    }
    const double det = sxx * syy - sxy * sxy;
    const double scale = sxx + syy;
    const bool solvable = scale > 0.0 && std::abs(det) > 1e-12 * scale * scale;
    for (std::uint32_t k = 0; k < 3; ++k) {
      content->setReal(i, 2 * k, solvable ? (syy * dx[k] - sxy * dy[k]) / det : 0.0);
      content->setReal(i, 2 * k + 1, solvable ? (sxx * dy[k] - sxy * dx[k]) / det : 0.0);
    }
  });
}

ContentCatalogue cellGeometryPart() {
  ContentCatalogue part;
  part.processFunctions = {
      {6, storeCellCount},         {7, storeCellEdges},           {11, storeNeighbourCells},
      {12, storeEdgeSigns},        {13, storeTrueNeighbourCounts}, {14, storeReconstructionWeights},
      {15, storeCellAreas},        {38, storeCentroids},
  };
  return part;
}

const ContentRegistration registration("cell geometry", cellGeometryPart);

}  // namespace

}  // namespace setup
