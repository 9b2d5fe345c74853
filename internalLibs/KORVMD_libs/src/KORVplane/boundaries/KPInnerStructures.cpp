/*
 * Puts a flux object on every pair of facing edges along a cut in the mesh and swaps it from step
 * to step. The constructors check the two strings and allocate in advance each flux a pair may
 * need, tied to its second edge by pairUp, so that prepareStep merely chooses between open and
 * close and allocates nothing. Weir and h-Q structures decide afresh from the cells' start state.
 * The gate also remembers a mode per pair, which is why it alone hands out state for a restart.
 */
#include "KORVplane/boundaries/KPInnerStructures.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVplane/boundaries/KPLevelTable.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KorvException.h"

#include <algorithm>
#include <set>

namespace KorvPlane {

InnerStructure::InnerStructure(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                               const KORVparse::IRinnerboundary2d& block)
    : Boundary(hMin, riemannSolver) {
  resolveEdgeStrings(grid, {block.string_name1_, block.string_name2_});
  for (const EdgeString* string : edgeStrings_)
    if (!string->isBoundaryString())
      korv::fail("The edge string '" + string->getName() +
                 "' has inner edges. Both strings must lie on the rim of the mesh: cut the mesh along the structure, "
                 "with one string on each side.");
  const EdgeString& first = *edgeStrings_[0];
  const EdgeString& second = *edgeStrings_[1];
  if (first.size() != second.size())
    korv::fail("The string '" + first.getName() + "' has " + std::to_string(first.size()) + " edges and '" +
               second.getName() + "' " + std::to_string(second.size()) +
               ". The i-th edges of the two strings face each other across the structure: give both strings as many "
               "nodes.");
  // Edges are compared by address and regardless of position, so an edge shared at different
  // indices of the two strings is found too.
  const std::set<const Edge*> firstEdges(first.begin(), first.end());
  for (const Edge* edge : second)
    if (firstEdges.count(edge) > 0)
      korv::fail("The strings share edges. Each string must lie on its own side of the cut.");
  // Each pair lives behind its own pointer because the edges keep raw addresses of its walls and
  // dummy. getNumPairs counts this vector, so it must be full before a derived constructor sizes
  // its own fluxes.
  for (std::size_t i = 0; i < first.size(); ++i) pairs_.push_back(std::make_unique<PairFluxes>(riemannSolver, this));
}

Edge& InnerStructure::getFirstEdge(std::size_t pair) const { return *(*edgeStrings_[0])[pair]; }

Edge& InnerStructure::getSecondEdge(std::size_t pair) const { return *(*edgeStrings_[1])[pair]; }

void InnerStructure::close(std::size_t pair) {
  getFirstEdge(pair).setFlux(&pairs_[pair]->firstWall);
  getSecondEdge(pair).setFlux(&pairs_[pair]->secondWall);
}

void InnerStructure::open(std::size_t pair, InnerPairFlux& flux) {
  getFirstEdge(pair).setFlux(&flux);
  getSecondEdge(pair).setFlux(&pairs_[pair]->dummy);
}

// Called once per flux at construction; open relies on it, since it sets the edges' fluxes but no
// partner.
void InnerStructure::pairUp(std::size_t pair, InnerPairFlux& flux) {
  flux.setPartner(getSecondEdge(pair));
}

std::vector<double> InnerGateBnd::keptState() const { return {gateModes_.begin(), gateModes_.end()}; }

void InnerGateBnd::takeUpState(const std::vector<double>& state) {
  // The state carries no edge names, just one number per pair in string order, so a different
  // count means the mesh or the string has changed.
  if (state.size() != gateModes_.size())
    korv::fail("The restart file keeps the gate flow of " + std::to_string(state.size()) +
               " edge pairs of the inner gate on the string '" + getFirstEdgeStringName() + "', which has " +
               std::to_string(gateModes_.size()) + ".");
  // The modes travel as doubles; the threshold of 0.5 turns them back into exactly 0 or 1.
  for (std::size_t i = 0; i < state.size(); ++i) gateModes_[i] = state[i] > 0.5 ? 1 : 0;
}

// The base is built first, so getNumPairs is already valid in the initialiser of gateModes_. All
// pairs begin outside gate flow and must therefore pass the higher threshold first.
InnerGateBnd::InnerGateBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                           const KORVparse::IRinnerboundary2d& block, Korvella::BoundarySerie* gateLevel)
    : InnerStructure(hMin, riemannSolver, grid, block), my_(block.my_), gateModes_(getNumPairs(), 0) {
  setSerie(gateLevel);
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    gateFluxes_.push_back(std::make_unique<InnerGateFlux>(riemannSolver, this));
    exactFluxes_.push_back(std::make_unique<InnerExactFlux>(riemannSolver, this));
    pairUp(i, *gateFluxes_.back());
    pairUp(i, *exactFluxes_.back());
  }
}

void InnerGateBnd::prepareStep() {
  const double gate = getSerieValue();
  gateLevel_ = gate;
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    const Edge& first = getFirstEdge(i);
    const Edge& second = getSecondEdge(i);
    const StartState& upstream = first.leftCell()->startState();
    // Both cells must be dry: water on the second side alone keeps the pair open.
    const bool bothDry = hMin_ > upstream.hOld_ && hMin_ > second.leftCell()->startState().hOld_;
    const bool onSill = gate <= hMin_ + first.getMeanBedLevel() || gate <= hMin_ + second.getMeanBedLevel();
    if (bothDry || onSill) {
      // The pair's mode is left as it was, so a pair that reopens goes on with the threshold of
      // its last open step.
      close(i);
      continue;
    }
    char& mode = gateModes_[i];
    // With the gate at 2.0 and hMin_ 0.01, a pair enters above 2.02 and stays while the water is
    // above 2.01. At 2.015 it thus keeps whichever mode it had, which stops it from flipping at
    // every small ripple.
    mode = upstream.wse_ > gate + (mode != 0 ? hMin_ : 2.0 * hMin_) ? 1 : 0;
    if (mode != 0)
      open(i, *gateFluxes_[i]);
    else
      open(i, *exactFluxes_[i]);
  }
}

InnerWeirBnd::InnerWeirBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                           const KORVparse::IRinnerboundary2d& block, Korvella::BoundarySerie* crest)
    : InnerStructure(hMin, riemannSolver, grid, block), law_(block.my_) {
  setSerie(crest);
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    weirFluxes_.push_back(std::make_unique<InnerWeirFlux>(riemannSolver, this));
    pairUp(i, *weirFluxes_.back());
  }
}

void InnerWeirBnd::prepareStep() {
  crest_ = getSerieValue();
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    const Element& first = *getFirstEdge(i).leftCell();
    const Element& second = *getSecondEdge(i).leftCell();
    // With the crest at 3.0, mean edge levels 2.5 and 3.2 and hMin_ 0.01, the water must stand
    // above 3.21: the higher edge governs, not the crest.
    const double top =
        std::max({crest_, getFirstEdge(i).getMeanBedLevel(), getSecondEdge(i).getMeanBedLevel()}) + hMin_;
    const auto over = [top](const Element& cell) { return cell.isFullyWet() && cell.startState().wse_ > top; };
    if (over(first) || over(second))
      open(i, *weirFluxes_[i]);
    else
      close(i);
  }
}

InnerHQRelationBnd::InnerHQRelationBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                                       const KORVparse::IRinnerboundary2d& block)
    : InnerStructure(hMin, riemannSolver, grid, block) {
  // Checked before the table is built, so that nothing is ever interpolated in levels that fall or
  // repeat.
  checkRisingLevels(block.series_, block.file_);
  // Levels, not times: the table is neither stepped with the time nor held to the end time.
  table_ = std::make_unique<Korvella::BoundarySerie>(block.series_, false, 0.0,
                                                     block.described() + ", series file '" + block.file_ + "'");
  table_->setRatingCurve();
  // table_ remains the owner; the base gets just the raw pointer.
  setSerie(table_.get());
  firstStringLength_ = edgeStrings_[0]->getLength();
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    hqFluxes_.push_back(std::make_unique<InnerHQRelationFlux>(riemannSolver, this));
    pairUp(i, *hqFluxes_.back());
  }
}

void InnerHQRelationBnd::prepareStep() {
  for (std::size_t i = 0; i < getNumPairs(); ++i) {
    // The second side is not looked at: however high its water, a dry first cell closes the pair.
    if (hMin_ > getFirstEdge(i).leftCell()->startState().hOld_)
      close(i);
    else
      open(i, *hqFluxes_[i]);
  }
}

// The flux sits on the first string's edges, hence the division by that string's length: a table
// value of 12 over a string 4 long gives 3 per metre.
double InnerHQRelationBnd::getDischargePerMetre(double level) const {
  return table_->valueAt(level) / firstStringLength_;
}

}  // namespace KorvPlane
