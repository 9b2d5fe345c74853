// KORVplane: the numerical core of the 2D plane model of the multi-domain engine, on an
// unstructured mesh of triangles and quadrilaterals. The plane sub-domain builds these parts
// from its KORVPLANE_2D block and runs them inside one parallel region per call.
//
// The headers sit in folders by concern: grid/ (the mesh reader, the cells, edges, grid, mesh
// checks and strings), bedload/ (the median-dual grid of the bed load) and hydraulics/ (what
// crosses the edges).
//
//   grid/KPInputSMS.h     InputTopo, InputSMS: the `.2dm` reader (its grammar), which builds
//                         a Grid; faults name the file and the line
//   grid/KPGrid.h         Grid: nodes, cells, edges, nodestrings, edge strings; the build
//                         steps, the mesh checks ("<mesh>_Grid.err"), the edge file (".edg")
//                         and the work-shared bed-level loops
//   grid/KPGridBase.h     GridBase: the lists both grids share
//   grid/KPElement.h      Element: a cell's state, corners, edges, neighbours and geometry;
//                         grid/KPCellState.h its hydraulic state
//   grid/KPCells.h        Triangle, Quadrilateral
//   grid/KPEdge.h         Edge: cells, end nodes, length, normal, bed levels, wetted fraction
//   grid/KPStrings.h      EdgeString (with its upstream cells), ElementString, NodeString
//   bedload/KPGridV.h     GridV: the control volumes around the mesh nodes
//   bedload/KPElementV.h  ElementV, EdgeV, EdgeVString
//   hydraulics/KPFlux.h   Flux: the three values that cross an edge and the object that
//                         computes them
//
// Cells, edges and edge strings are what the controllers see (KORVroot's PlaneMonitor*
// interfaces). Input faults are KorvException reports; a failed internal condition is fatal.
// Namespace KorvPlane; library korv_plane; include these headers as
// "KORVplane/<folder>/<name>.h".
#pragma once

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPCells.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPGridBase.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPFlux.h"
