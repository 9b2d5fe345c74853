// The sediment files of a morphological river chain, each an Output (KCOutput.h), their state
// read from the grid (the sediment model writes it into elements, edges and soils):
//
//   SedVolume          "<prefix>_SedimentVolume.dat", advance rule: the deposited bulk volume
//                      of the chain, its solids ((1 - porosity) times it), the volume between
//                      the bed profiles and level 0, and its change since the first line of
//                      the run (its reference is kept in the restarts, a KeptState)
//   OutputSedClasses   "<prefix>Sed.txt", restart rule: per cross section its soil descriptions
//                      of positive width with the thickness and the grain-class fractions of
//                      their control volume and layers
//   TransportDiagramm  "<prefix>TransportDiagramm.txt", integrates after every step, writes by
//                      the restart rule: per element the volume transported past it since the
//                      start (the bed-load inflow minus the solids deposited upstream), the
//                      integrated external sources, their sum and the integrated transport
//                      capacity (the integrals are kept in the restarts, a KeptState)
//
// The deposited volumes of the elements go on in a continued run through the sediment restart.
//
// porosity is a fraction (the MORPHOLOGY PARAMETER percentage / 100). Files that cannot be
// created are warnings naming them.
#pragma once

#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/KeptSeries.h"

#include <string>
#include <vector>

namespace KorvChain {

class SedVolume : public Output, public Korvella::KeptState {
public:
  SedVolume(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
            double minWaterDepth, double porosity);
  void initialize(int) override {}
  DueRule dueRule() const override { return DueRule::advance; }
  void write(double t) override;
  // One row (0, the reference), none before the first write.
  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  double porosity_;
  double referenceStructureVolume_ = -1.0;  // set at the first write
};

class OutputSedClasses : public Output {
public:
  OutputSedClasses(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                   double minWaterDepth, const Korvella::ISedParameters& sedParameters);
  void initialize(int) override {}
  void write(double t) override;

private:
  const Korvella::ISedParameters& sedParameters_;
};

class TransportDiagramm : public Output, public Korvella::KeptState {
public:
  TransportDiagramm(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                    double minWaterDepth, double porosity);
  void initialize(int) override {}
  // Adds the step's inflow, sources and capacities.
  void accumulate() override;
  void write(double t) override;
  // One row (0, the inflow), then the sources and capacities of the elements as rows (k, value
  // k); none before the first step. A restart of another count of elements is an error naming
  // it.
  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  double porosity_;
  double inflowVolume_ = 0.0;  // bed load over the upstream edge [m3]
  std::vector<double> sourceVolumes_;
  std::vector<double> capacityVolumes_;
};

}  // namespace KorvChain
