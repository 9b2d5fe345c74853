// The structures inside a plane mesh: a sluice gate, a weir, or a structure whose discharge
// follows an h-Q table (a culvert, a bridge), one per INNER_BOUNDARY block. The mesh is cut
// along the structure: the block's first string is the rim of the mesh on one side, its second
// string the rim on the other, and the i-th edges of the two face each other. Each step, on
// one thread before the edge fluxes, prepareStep closes a pair (a wall on both edges) or opens
// it (a pair flux of KPInnerStructureFluxes.h on the first string's edge, the dummy on the
// second's). The discharge of the structure is that over its first string.
//
// InnerGateBnd: the series is the level of the gate's lower edge. A pair is closed while both
//   cells are shallower than h_min or the gate's edge is down to h_min above either edge's mean
//   level. Otherwise the first side's water decides, with a hysteresis of h_min: the pair
//   enters pressurised gate flow once the water stands more than 2 h_min above the gate's
//   edge and leaves it once it falls to h_min above; below, the water passes under the open
//   gate as free-surface flow (the exact Riemann problem).
// InnerWeirBnd: the series is the crest level. A pair is open while the water of a fully wet
//   cell on either side stands more than h_min above the crest (above the higher edge where
//   an edge lies above the crest).
// InnerHQRelationBnd: the table gives the structure's discharge over the first side's level;
//   its levels must increase strictly. A pair is open while its first-side cell holds water;
//   the water passes from the first side to the second only.
//
// Construction refuses, naming the strings or the file: a string with inner edges (a mesh not
// cut along the structure), strings of different edge counts, strings that share an edge, and
// an h-Q table whose levels do not increase.
#pragma once

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/boundaries/KPInnerStructureFluxes.h"
#include "KORVroot/WeirCalc.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRinnerboundary2d;
}

namespace KorvPlane {

class Grid;

class InnerStructure : public Boundary {
public:
  std::size_t getNumPairs() const { return pairs_.size(); }
  // The i-th edges of the first and the second string.
  Edge& getFirstEdge(std::size_t pair) const;
  Edge& getSecondEdge(std::size_t pair) const;

protected:
  // Resolves and checks the block's two strings and makes the walls and the dummy of each pair.
  InnerStructure(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRinnerboundary2d& block);

  // Walls on both edges of the pair.
  void close(std::size_t pair);
  // The flux on the pair's first edge, the dummy on its second.
  void open(std::size_t pair, InnerPairFlux& flux);
  // Gives the flux its partner: the pair's second edge and dummy.
  void pairUp(std::size_t pair, InnerPairFlux& flux);

private:
  struct PairFluxes {
    PairFluxes(RiemSolver* riemannSolver, Boundary* owner)
        : firstWall(riemannSolver, owner), secondWall(riemannSolver, owner), dummy(riemannSolver, owner) {}
    WallFlux firstWall;
    WallFlux secondWall;
    InnerDummyFlux dummy;
  };
  std::vector<std::unique_ptr<PairFluxes>> pairs_;
};

class InnerGateBnd : public InnerStructure {
public:
  // gateLevel: the series of the gate's lower edge (the block's file or a controller's).
  InnerGateBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRinnerboundary2d& block,
               Korvella::BoundarySerie* gateLevel);
  void prepareStep() override;
  double getMy() const { return my_; }
  // The level of the gate's lower edge in this step.
  double getGateLevel() const { return gateLevel_; }
  bool isInGateFlow(std::size_t pair) const { return gateModes_[pair] != 0; }
  // Which pairs are in gate flow (1) or not (0): the hysteresis of the next step starts there.
  std::vector<double> keptState() const override;
  void takeUpState(const std::vector<double>& state) override;

private:
  double my_;
  double gateLevel_ = 0.0;
  std::vector<char> gateModes_;  // per pair: in pressurised gate flow
  std::vector<std::unique_ptr<InnerGateFlux>> gateFluxes_;
  std::vector<std::unique_ptr<InnerExactFlux>> exactFluxes_;
};

class InnerWeirBnd : public InnerStructure {
public:
  // crest: the series of the crest level (the block's file or a controller's).
  InnerWeirBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRinnerboundary2d& block,
               Korvella::BoundarySerie* crest);
  void prepareStep() override;
  // The crest level in this step.
  double getCrest() const { return crest_; }
  const Korvella::WeirCalc& getWeirLaw() const { return law_; }

private:
  Korvella::WeirCalc law_;
  double crest_ = 0.0;
  std::vector<std::unique_ptr<InnerWeirFlux>> weirFluxes_;
};

class InnerHQRelationBnd : public InnerStructure {
public:
  // The table is the block's rows (level, discharge of the whole structure).
  InnerHQRelationBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                     const KORVparse::IRinnerboundary2d& block);
  void prepareStep() override;
  // The discharge per metre of the first string at the level, read from the table without
  // writing into it (every open edge reads it at its own level, from any thread).
  double getDischargePerMetre(double level) const;

private:
  std::unique_ptr<Korvella::BoundarySerie> table_;
  double firstStringLength_;
  std::vector<std::unique_ptr<InnerHQRelationFlux>> hqFluxes_;
};

}  // namespace KorvPlane
