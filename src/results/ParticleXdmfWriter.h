// dataio::ParticleXdmfWriter: the XDMF 2.0 document of Lagrangian particles (interface:
// IParticleXdmfWriter.h).
//
// The Domain holds only a temporal collection; each time step is a uniform grid with its own
// Polyvertex topology and XYZ geometry, since particle counts and positions change between
// outputs. Attributes are those of the mesh writer (XdmfWriter.h). Failed checks end in the
// assertion report of unit "dataio/ParticleXdmfWriter".
#pragma once

#include "IParticleXdmfWriter.h"
#include "XdmfBuilders.h"

#include <memory>

namespace dataio {

class ParticleXdmfWriter : public api::IParticleXdmfWriter {
public:
  static std::unique_ptr<ParticleXdmfWriter> create();

  void write(const std::string& fileName) const override;
  void setPolyvertex() override;
  void addTimestep(std::uint64_t particles, const std::string& file, const std::string& path,
                   h5io::DataType type, const Dimensions& dimensions, double time) override;
  void addAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                    const std::string& path, h5io::DataType type, std::uint64_t columns,
                    std::uint64_t column) override;
  void addVectorAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                          const std::string& path, h5io::DataType type, std::uint64_t columns,
                          const std::array<std::uint64_t, 2>& pair) override;

private:
  std::vector<ElementBuilder> timesteps_;
  bool polyvertex_ = false;
};

}  // namespace dataio
