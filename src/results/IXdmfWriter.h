// api::IXdmfWriter: the XDMF document of the mesh results of one export.
//
// A caller describes a triangle mesh (setMesh) and a sequence of output times (addTimestep),
// each followed by the attributes of that time, then saves the document (write). The document
// names datasets of HDF5 files (by the file name as the document should show it, usually
// relative to the document's folder, the dataset path and its stored element type) and holds no
// values. Attribute operations extend the time step added last. Implemented by
// dataio::XdmfWriter.
#pragma once

#include "h5io/DataType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace api {

class IXdmfWriter {
public:
  using Dimensions = std::vector<std::uint64_t>;

  virtual ~IXdmfWriter() = default;

  // Saves the document to the file, replacing it; the writer keeps its state.
  virtual void write(const std::string& fileName) const = 0;
  // The mesh: `elements` triangles whose node numbers are the topology dataset (rows x 3) and
  // whose node coordinates are the geometry dataset (nodes x 3). Replaces an earlier mesh.
  virtual void setMesh(std::uint64_t elements, const std::string& file,
                       const std::string& topologyPath, const Dimensions& topologyDimensions,
                       h5io::DataType topologyType, const std::string& geometryPath,
                       const Dimensions& geometryDimensions, h5io::DataType geometryType) = 0;
  virtual void addTimestep(double time) = 0;
  // A cell-centred scalar: column `column` of the rows x columns dataset.
  virtual void addAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                            const std::string& path, h5io::DataType type, std::uint64_t columns,
                            std::uint64_t column) = 0;
  // A cell-centred vector (first column, second column, 0).
  virtual void addVectorAttribute(const std::string& name, std::uint64_t rows,
                                  const std::string& file, const std::string& path,
                                  h5io::DataType type, std::uint64_t columns,
                                  const std::array<std::uint64_t, 2>& pair) = 0;
  // A cell-centred scalar computed by the expression from one column of each listed dataset;
  // the expression names them $0, $1, ... in list order. The five lists have equal length.
  virtual void addColumnAttribute(const std::string& name, std::uint64_t rows,
                                  const std::string& expression,
                                  const std::vector<std::string>& filenames,
                                  const std::vector<std::string>& datasets,
                                  const std::vector<h5io::DataType>& types,
                                  const std::vector<std::uint64_t>& sizes,
                                  const std::vector<std::uint64_t>& indices) = 0;
};

}  // namespace api
