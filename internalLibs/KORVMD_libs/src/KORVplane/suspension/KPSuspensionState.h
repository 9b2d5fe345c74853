// The suspended load (or pollutant) of the plane cells and edges, one entry per suspended grain
// class, as the advection-diffusion calculus (KPAdvecDiffCalc.h) keeps it.
//
// ConsVarSusp: the conserved quantity, the suspended volume of every class in the cell [m3],
// and what follows from it: the classes' shares of the suspended volume and the volume
// concentrations c = Vs / (Vs + V) (V the cell's water volume), at the old level (the start of a
// step, which the edge fluxes read) and the new level (the result of the cell update).
// TmpVarElemSusp: the rates of the last step (exchange with the bed per area, external source,
// pickup and deposition; the exchange rates 0 in a step the cell is dry), the concentration gradients of the diffusion, their totals, the water
// volume of the last update, the cell's two source terms and what its exchange gives the
// bed-load elements of its corners in the pass at hand. SuspensionGuinot: the upper
// concentrations and parcel rows of an edge under the "mdpm" scheme.
//
// A list entry beyond the suspended classes is a failed internal condition ("Index too high.").
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace KorvPlane {

class SourceSk;
class SourceSlkSusp;
struct TmpVarElemV;

// A volume rate [m3/s] of class k that a cell's exchange gives a corner's bed-load element.
struct BedExchange {
  TmpVarElemV* element;
  std::size_t k;
  double rate;
};

class ConsVarSusp {
public:
  // n lists of zeros; no suspended class is fatal.
  explicit ConsVarSusp(std::size_t numberOfFractions);
  virtual ~ConsVarSusp() = default;

  double getSuspVolume(std::size_t grainClassIndex) const;
  double getFractionOld(std::size_t grainClassIndex) const;
  double getFractionNew(std::size_t grainClassIndex) const;
  double getGrainConcentrationOld(std::size_t grainClassIndex) const;
  double getGrainConcentrationNew(std::size_t grainClassIndex) const;

  // suspVolume_ = the sum of the classes' volumes.
  void sumSuspVolume();
  // The shares of the classes in suspVolume_, all 0 without suspended volume.
  void updateFractionsNew();
  // Total and class concentrations of the new (old) level in the water volume V; all 0 for a
  // cell without water.
  void updateConcentrationsNew(double waterVolume);
  void updateConcentrationsOld(double waterVolume);
  // The old level takes the new total concentration and the first n class values.
  void copyNewToOld(std::size_t n);

  std::vector<double> suspVolumek_;  // [m3]
  std::vector<double> fractionsOld_;
  std::vector<double> fractionsNew_;
  std::vector<double> grainConcentrationsOld_;
  std::vector<double> grainConcentrationsNew_;
  double suspVolume_ = 0.0;
  double concentrationOld_ = 0.0;
  double concentrationNew_ = 0.0;
};

struct TmpVarElemSusp {
  // n lists of zeros; no suspended class is fatal.
  explicit TmpVarElemSusp(std::size_t numberOfFractions);
  ~TmpVarElemSusp();

  std::unique_ptr<SourceSlkSusp> sourceSlk_;  // an external source's share; none without
  std::unique_ptr<SourceSk> sourceSk_;        // the exchange with the bed; none for a pollutant
  double totalSks_ = 0.0;
  double totalSlks_ = 0.0;
  double waterVolume_ = 0.0;  // the cell's water volume at its last update [m3]
  double totalPickup_ = 0.0;
  double totalDeposition_ = 0.0;
  std::vector<double> Sks_;           // exchange with the bed per area [m/s], positive: bed erodes
  std::vector<double> Slks_;          // external source [m3/s]
  std::vector<double> pickup_grain_;  // [m/s]
  std::vector<double> depo_grain_;    // [m/s]
  std::vector<double> outflowKept_;   // the share of its outflow the cell kept in the last update
  std::vector<double> derivativesCx_;  // concentration gradient [1/m]
  std::vector<double> derivativesCy_;
  std::vector<BedExchange> bedExchanges_;  // of the pass at hand, in the order given
};

// The upper concentration (of the fluid on the edge's upstream side) per class, and the states
// of the parcels that crossed the edge in its last step, one row each.
struct SuspensionGuinot {
  std::size_t getSizeCoben() const { return Coben.size(); }

  std::vector<double> Coben;
  std::vector<std::vector<double>> entityValues_;
};

}  // namespace KorvPlane
