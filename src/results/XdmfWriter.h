// dataio::XdmfWriter: the XDMF 2.0 document of mesh results (interface: IXdmfWriter.h).
//
// The Domain holds the mesh once (Topology, Geometry) and a temporal collection with one
// uniform grid per time step, whose Topology and Geometry refer to the Domain's. Operations
// only store element builders (XdmfBuilders.h); write composes and saves them. Failed checks
// end in the assertion report of unit "dataio/XdmfWriter" and leave the writer unchanged.
#pragma once

#include "IXdmfWriter.h"
#include "XdmfBuilders.h"

#include <memory>

namespace dataio {

class XdmfWriter : public api::IXdmfWriter {
public:
  static std::unique_ptr<XdmfWriter> create();

  void write(const std::string& fileName) const override;
  void setMesh(std::uint64_t elements, const std::string& file, const std::string& topologyPath,
               const Dimensions& topologyDimensions, h5io::DataType topologyType,
               const std::string& geometryPath, const Dimensions& geometryDimensions,
               h5io::DataType geometryType) override;
  void addTimestep(double time) override;
  void addAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                    const std::string& path, h5io::DataType type, std::uint64_t columns,
                    std::uint64_t column) override;
  void addVectorAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                          const std::string& path, h5io::DataType type, std::uint64_t columns,
                          const std::array<std::uint64_t, 2>& pair) override;
  void addColumnAttribute(const std::string& name, std::uint64_t rows,
                          const std::string& expression, const std::vector<std::string>& filenames,
                          const std::vector<std::string>& datasets,
                          const std::vector<h5io::DataType>& types,
                          const std::vector<std::uint64_t>& sizes,
                          const std::vector<std::uint64_t>& indices) override;

private:
  ElementBuilder mesh_;
  std::vector<ElementBuilder> timesteps_;
};

// Attribute builders shared with the particle writer.
ElementBuilder scalarColumnAttribute(const std::string& name, std::uint64_t rows,
                                     const std::string& file, const std::string& path,
                                     h5io::DataType type, std::uint64_t columns,
                                     std::uint64_t column);
ElementBuilder vectorColumnAttribute(const std::string& name, std::uint64_t rows,
                                     const std::string& file, const std::string& path,
                                     h5io::DataType type, std::uint64_t columns,
                                     const std::array<std::uint64_t, 2>& pair);

// Appends an attribute to the last time step; without a time step, the assertion of `unit`.
void appendToLastTimestep(std::vector<ElementBuilder>& timesteps, const ElementBuilder& attribute,
                          const char* unit);

// Saves the document made by `builder` to the file; reports a failed stream with the
// assertion of `unit`.
void saveXdmfFile(const std::string& fileName, const ElementBuilder& builder, const char* unit);

}  // namespace dataio
