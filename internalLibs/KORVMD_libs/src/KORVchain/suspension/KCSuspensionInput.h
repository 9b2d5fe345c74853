// The suspended-load input of a river chain (MORPHOLOGY > SUSPENDED_LOAD), with the named
// mixtures of the sediment input: the initial concentrations (one global value or a file) written into every
// element at both time levels, the scheme prototype chosen by PARAMETER `scheme`, the lateral
// sources by cross-section name, and the boundary of each end ("NO" upstream, "NU"
// downstream) from the BOUNDARY blocks. Coupled boundaries and sources get the block's name
// and enter the sub-domain's sediment registry.
//
// Errors are level 1 and name the block, cross section or file; when the settings let the run
// go on, what failed is left out (isComplete() then answers false).
#pragma once

#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVchain/suspension/KCInitialConcentrations.h"
#include "KORVchain/suspension/KCSuspensionSource.h"
#include "KORVcore/GrainMixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRmorph1d;
class IRsuspbndr1d;
class IRsuspextsrc1d;
}  // namespace KORVparse
namespace Korvella {
class SedParameters;
class SubDomain;
}  // namespace Korvella

namespace Korvella {
class SeriesList;
}

namespace KorvChain {

class Grid;
using SeriesList = Korvella::SeriesList;

class SuspensionInput {
public:
  // The MORPHOLOGY block must hold a SUSPENDED_LOAD block; mixtures: by name, kept by the
  // caller for the input's life; endTime checks the series.
  SuspensionInput(const KORVparse::IRmorph1d& morphology,
                  const Korvella::SedParameters& sedParameters,
                  const std::map<std::string, Korvella::GrainMixture>& mixtures, Grid& grid,
                  SeriesList& series, Korvella::SubDomain& own, double endTime);

  // The scheme prototype; none for a scheme name no class answers to.
  const AdvecDiffInternal* getScheme() const { return scheme_.get(); }
  // "NO" or "NU"; null when that end has no boundary.
  std::shared_ptr<AdvectionDiffusionBoundary> getBoundary(const std::string& side) const;
  const InitialConcentrations* getInitialConcentrations() const { return initial_.get(); }
  // The lateral source at the cross section; null without one.
  const SuspensionSource* findSource(const std::string& section) const;
  bool isComplete() const { return complete_; }

private:
  void createInitialConcentrations(const KORVparse::IRmorph1d& morphology, Grid& grid);
  void createScheme(const KORVparse::IRmorph1d& morphology);
  void writeElementState(Grid& grid);
  void createSources(const KORVparse::IRmorph1d& morphology, const Grid& grid,
                     SeriesList& series, Korvella::SubDomain& own, double endTime);
  std::unique_ptr<SuspensionSource> createSource(const KORVparse::IRsuspextsrc1d& block,
                                                 SeriesList& series, Korvella::SubDomain& own,
                                                 double endTime);
  void createBoundaries(const KORVparse::IRmorph1d& morphology, SeriesList& series,
                        Korvella::SubDomain& own, double endTime);
  std::shared_ptr<AdvectionDiffusionBoundary> createBoundary(
      const KORVparse::IRsuspbndr1d& block, double diffusion, double dynamicFactor,
      SeriesList& series, Korvella::SubDomain& own, double endTime);

  const Korvella::SedParameters& sedParameters_;
  const std::map<std::string, Korvella::GrainMixture>& mixtures_;
  std::unique_ptr<InitialConcentrations> initial_;
  std::unique_ptr<AdvecDiffInternal> scheme_;
  std::map<std::string, std::unique_ptr<SuspensionSource>> sources_;  // by cross section
  std::map<std::string, std::shared_ptr<AdvectionDiffusionBoundary>> boundaries_;
  bool complete_ = true;
};

}  // namespace KorvChain
