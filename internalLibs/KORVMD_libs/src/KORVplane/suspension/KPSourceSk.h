// The exchange term of a plane cell with the bed: from its exchange rate (KPExchangeRate.h) the
// net exchange of one suspended class over a suspension step, as a rate per bed area [m/s]
// (positive: the bed loses material), which the calculus adds to the cell's suspended volume;
// the same exchange goes, as volume rates [m3/s], to the bed-load elements of the cell's corner
// nodes, from which the bed update takes it.
//
// SourceSkUpwind (the "upwind" scheme), for class k of a cell of area A with N corners:
//   b_i = z_i - z_low,i, the erodible height at corner i (z_low the active layer's bottom with
//   several grain classes, the fixed bed with one);
//   where their mean is above 0: P = E_k times the pickup factor, reduced corner by corner so
//   that dt P takes no more than f_i,k b_i (1 - p) ttf_k of a corner, f_i,k the class's fraction
//   in the corner's own active layer (a reduction carries on to the corners after it), and, with
//   limit_pickup_to_bedload, no more than ttf_k q_b,k / L with L = sqrt(A); the cell's pickup is
//   the mean of the corners' P_i;
//   D = D_k of the old concentration, at most 0.9 of the class's suspended volume per step;
//   corner i's bed-load element gains (P_i - D) A / N in its class and total exchange (kept by
//   the cell and added after the pass in the cells' order: cells share corners).
// The cell keeps pickup and deposition of the class (pickup_grain_, depo_grain_).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace KorvPlane {

class Element;
class ExchangeRate;
class Grid;
class SedParameters;

class SourceSk {
public:
  // limitPickupToBedload: limit_pickup_to_bedload "on".
  SourceSk(const SedParameters& parameters, std::unique_ptr<ExchangeRate> exchangeRate, bool limitPickupToBedload);
  virtual ~SourceSk();

  // The net exchange of class k of the cell in a step of dt [m/s].
  virtual double calTerms(std::size_t k, Element& cell, double dt) = 0;
  ExchangeRate& getExchangeRate() const { return *exchangeRate_; }
  // Gives the volume rate v [m3/s] of class k that the cell's deposition took beyond what its
  // water held back to the water: its corners' bed-load elements return it in equal shares.
  static void returnDeposition(Element& cell, std::size_t k, double v);
  // After a pass over the cells that gave the bed their exchange (in parallel: a corner's
  // element is shared by the cells around it), on one thread: adds what each cell gave, in the
  // cells' order, as one thread would have added it.
  static void giveExchangesToTheBed(Grid& grid);

protected:
  // The common preparation of class k: the transport-type factor, fraction and d90, the
  // entrainment concentration and the Rouse number on the exchange rate.
  void prepare(std::size_t k, Element& cell, double& transportTypeFactor, double& fraction);
  // Keeps the volume rate v of class k for the corner's bed-load element (giveExchangesToTheBed).
  static void addToBed(Element& cell, std::size_t corner, std::size_t k, double v);
  // What the bed of a cell's corners can give of class k: of the erodible height z_i - z_low,i
  // of every corner (z_low the active layer's bottom with several grain classes, the fixed bed
  // with one) the part that class k fills in the corner's active layer (all of it with one
  // class), and the means of both over the corners.
  struct Erodible {
    std::vector<double> ofClass;
    double mean = 0.0, meanOfClass = 0.0;
  };
  Erodible erodibleHeights(const Element& cell, std::size_t k) const;

  const SedParameters& sedParameters_;
  std::unique_ptr<ExchangeRate> exchangeRate_;
  bool limitPickupToBedload_;
};

class SourceSkUpwind : public SourceSk {
public:
  using SourceSk::SourceSk;
  double calTerms(std::size_t k, Element& cell, double dt) override;
};

}  // namespace KorvPlane
