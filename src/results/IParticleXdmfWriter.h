// api::IParticleXdmfWriter: the XDMF document of the Lagrangian particles of one export.
//
// Every output time is a point cloud of its own (addTimestep with the particle count and the
// positions dataset), followed by the attributes of that time. As for the mesh writer
// (IXdmfWriter.h) the document only names HDF5 datasets. Implemented by
// dataio::ParticleXdmfWriter.
#pragma once

#include "h5io/DataType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace api {

class IParticleXdmfWriter {
public:
  using Dimensions = std::vector<std::uint64_t>;

  virtual ~IParticleXdmfWriter() = default;

  // Saves the document to the file, replacing it; the writer keeps its state.
  virtual void write(const std::string& fileName) const = 0;
  // Marks the document as a point cloud; every time step has a Polyvertex topology anyway.
  virtual void setPolyvertex() = 0;
  // A time step of `particles` points whose x, y, z are the rows of the positions dataset.
  virtual void addTimestep(std::uint64_t particles, const std::string& file,
                           const std::string& path, h5io::DataType type,
                           const Dimensions& dimensions, double time) = 0;
  virtual void addAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                            const std::string& path, h5io::DataType type, std::uint64_t columns,
                            std::uint64_t column) = 0;
  virtual void addVectorAttribute(const std::string& name, std::uint64_t rows,
                                  const std::string& file, const std::string& path,
                                  h5io::DataType type, std::uint64_t columns,
                                  const std::array<std::uint64_t, 2>& pair) = 0;
};

}  // namespace api
