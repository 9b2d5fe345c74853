// The step's edge pass (ExpCalc::computeEdgeFluxes): a parallel loop over the grid's edges by
// index that forms each edge's two sides from the states of its cells (read from the grid's
// array), computes its flux and, with turbulence, its turbulent stresses. An inner edge between
// two dry cells carries nothing and runs no solver. An edge whose flux is one of the plane's
// Riemann solvers runs that solver's inline body on the edge arrays; any other flux object is
// called on the edge. The sides stay in locals unless the grid keeps them
// (Grid::keepEdgeStates); an edge history's record receives them either way.
#pragma once

namespace KorvPlane {

class FirstOrder;
class Grid;

void runEdgeFluxPass(Grid& grid, const FirstOrder& reconstruction, double hMin, bool turbulence);

// Before the first step: the records of the edge histories' inner edges and walls from the
// cells' initial states, as the edge pass would fill them, the edges' fluxes and kept sides left
// as they are; an open boundary's edge, whose flux needs its boundary's first step, gets what a
// closed wall there gives (the depth of its cell, the water's pressure on it).
void recordEdgeStates(Grid& grid, const FirstOrder& reconstruction, double hMin);

}  // namespace KorvPlane
