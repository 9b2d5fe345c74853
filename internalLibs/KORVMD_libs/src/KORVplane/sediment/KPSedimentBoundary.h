// What moves sediment across the limits of a plane region, as the balance reads it
// (BalanceValuesInterface: the volume of the last step, in total and per grain class), and
// SedimentBoundary, the parent of the bed-load boundaries: its edge strings of the bed-load
// grid (the first carries its fluxes; an inner boundary adds its downstream string) and the
// balance of its first string, summed from the edge fluxes after each bed-load step. Positive
// values leave the domain. What the outputs read of it (SedimentBoundaryReading) is that balance
// rate and the volume booked since the run began, in total and per grain class, and the first
// string's name.
#pragma once

#include "KORVplane/output/KPBoundaryReading.h"

#include <cstddef>
#include <string>
#include <vector>

namespace KorvPlane {

class Edge;
class EdgeV;
class EdgeVString;
class SedParameters;

// The rim side of the mesh that a boundary half-edge runs along: the side of its cell without a
// neighbour whose midpoint the half-edge ends at (the first such side at the node would be a wall
// side at a corner); none for a half-edge not on the rim.
const Edge* rimSideOf(const EdgeV& edge);

class BalanceValuesInterface {
public:
  virtual ~BalanceValuesInterface() = default;
  // Solid volume of grain class i in the last step [m3].
  virtual double getValue(std::size_t classIndex) const = 0;
  virtual double getTotal() const = 0;
};

class SedimentBoundary : public BalanceValuesInterface, public SedimentBoundaryReading {
public:
  SedimentBoundary(EdgeVString& firstString, const SedParameters& parameters);

  double getValue(std::size_t classIndex) const override { return balanceClassValues_.at(classIndex); }
  double getTotal() const override { return balanceTotal_; }
  // Once per bed-load step, before the edge fluxes.
  virtual void prepareStep() = 0;
  virtual bool isInflowBoundary() const { return false; }
  virtual void initEdges() = 0;
  virtual void createFluxes() = 0;

  void addEdgeVString(EdgeVString& string) { edgeVStringContainer_.push_back(&string); }
  // The first string's fluxes of the step times dt.
  void updateBalance(double dt);
  // What a continued run takes up to go on with the balance of the run it continues: the
  // volumes booked since the run began and the last step's rates and volumes, in total and per
  // class. A state of another size is an error saying so.
  std::vector<double> keptBalance() const;
  void takeUpBalance(const std::vector<double>& state);
  double getBalanceRate() const { return balanceRate_; }
  double getBalanceClassRate(std::size_t classIndex) const { return balanceClassRates_.at(classIndex); }

  // SedimentBoundaryReading
  bool isInflow() const override { return isInflowBoundary(); }
  double getTotalTransport() const override { return balanceRate_; }
  double getClassTransport(std::size_t grainClass) const override { return getBalanceClassRate(grainClass); }
  double getBookedVolume() const override { return bookedVolume_; }
  double getBookedClassVolume(std::size_t grainClass) const override { return bookedClassVolumes_.at(grainClass); }
  std::string getEdgeStringName() const override;

protected:
  std::vector<EdgeVString*> edgeVStringContainer_;  // not owned
  const SedParameters& sedParameters_;
  double balanceRate_ = 0.0;
  std::vector<double> balanceClassRates_;
  std::vector<double> balanceDiameters_;
  double balanceTotal_ = 0.0;
  std::vector<double> balanceClassValues_;
  double bookedVolume_ = 0.0;  // the sums of the steps' balance values
  std::vector<double> bookedClassVolumes_;
};

}  // namespace KorvPlane
