// results::ParticleXdmfFormat: the export format "particle_xdmf": the Lagrangian particles of
// every output time as point clouds in the XDMF document "<base name>.particles.xdmf".
//
// Positions and particle outputs without functions are referenced in the results file; the
// format computes nothing, so it leaves the auxiliary file of the mesh export alone. Failed
// checks end in the assertion report of unit "results/ParticleXdmfFormat".
#pragma once

#include "BaseFormat.h"
#include "IFormat.h"
#include "IParticleXdmfWriter.h"

#include <memory>

namespace results {

class ParticleXdmfFormat : public BaseFormat, public api::IFormat {
public:
  ParticleXdmfFormat(const api::IResultReader* reader, const api::IModel* model,
                     std::string baseName);

  void exportResults(int logLevel) override;

private:
  // The number of particle slots: the first value of "Parameters/LagParameters".
  std::uint64_t particleCount() const;

  std::unique_ptr<api::IParticleXdmfWriter> writer;
};

}  // namespace results
