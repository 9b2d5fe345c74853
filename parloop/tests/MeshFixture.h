// A random triangle mesh declared to the runtime: cells, edges and both maps.
#pragma once

#include "parloop/parloop.h"
#include "parloop/testing/TriangleMesh.h"

#include <gtest/gtest.h>

namespace parloop::testing {

// Each test gets the same mesh arguments and freshly declared sets and maps.
class MeshFixture : public ::testing::Test {
public:
  void SetUp() override {
    mesh = makeTriangleMesh(24, 17, 7u, Numbering::Shuffled);
    cells = declareSet(mesh.cellCount, "Cells");
    edges = declareSet(mesh.edgeCount, "Edges");
    // EdgeCell holds two cells per edge, so edge e reads mesh.edgeCells[2 * e] and the entry after
    // it.
    edgeCell = declareMap(edges, cells, 2, mesh.edgeCells.data(), "EdgeCell");
    cellEdge = declareMap(cells, edges, 3, mesh.cellEdges.data(), "CellEdge");
  }
  void TearDown() override {
    // Tests change these settings freely, so they are put back for the next one.
    parloop::exit();
    setBackend(Backend::OpenMP);
    setThreadCount(4);
    setPartSize(0);
  }

  TriangleMesh mesh;
  Set* cells = nullptr;
  Set* edges = nullptr;
  Map* edgeCell = nullptr;
  Map* cellEdge = nullptr;
};

}  // namespace parloop::testing
