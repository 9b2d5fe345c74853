/*
 * Collects the time steps of a particle document in memory as element builders and produces XML
 * only in write. addTimestep puts a new grid at the end of timesteps_, and the attribute methods
 * extend that last entry, so they need an addTimestep before them. The steps appear in the
 * document in the order in which they were added.
 */
#include "ParticleXdmfWriter.h"

#include "KorvException.h"
#include "XdmfWriter.h"

namespace dataio {

namespace {

constexpr const char* unit = "dataio/ParticleXdmfWriter";

}  // namespace

std::unique_ptr<ParticleXdmfWriter> ParticleXdmfWriter::create() {
  return std::make_unique<ParticleXdmfWriter>();
}

void ParticleXdmfWriter::write(const std::string& fileName) const {
  // The collection is a local builder and the stored steps are copied into it, so writing leaves
  // timesteps_ as it was and a later call can repeat the same steps or include new ones.
  ElementBuilder collection = temporalCollectionBuilder();
  for (const ElementBuilder& timestep : timesteps_) appendChildBuilder(collection, timestep);
  saveXdmfFile(fileName, collection, unit);
}

void ParticleXdmfWriter::setPolyvertex() { polyvertex_ = true; }

void ParticleXdmfWriter::addTimestep(std::uint64_t particles, const std::string& file,
                                     const std::string& path, h5io::DataType type,
                                     const Dimensions& dimensions, double time) {
  ElementBuilder grid = uniformGridBuilder(time);
  appendChildBuilder(grid, topologyBuilder(ElementType::Polyvertex, particles));
  // The inner composeBuilders nests the HDF item inside the Geometry element. Appending the two
  // builders to the grid one after the other would make the item a sibling of the Geometry
  // instead.
  appendChildBuilder(grid, composeBuilders(geometryXYZBuilder(),
                                           hdfDataItemBuilder(file, path, dimensions, type)));
  timesteps_.push_back(grid);
}

void ParticleXdmfWriter::addAttribute(const std::string& name, std::uint64_t rows,
                                      const std::string& file, const std::string& path,
                                      h5io::DataType type, std::uint64_t columns,
                                      std::uint64_t column) {
  appendToLastTimestep(timesteps_,
                       scalarColumnAttribute(name, rows, file, path, type, columns, column), unit);
}

void ParticleXdmfWriter::addVectorAttribute(const std::string& name, std::uint64_t rows,
                                            const std::string& file, const std::string& path,
                                            h5io::DataType type, std::uint64_t columns,
                                            const std::array<std::uint64_t, 2>& pair) {
  appendToLastTimestep(timesteps_,
                       vectorColumnAttribute(name, rows, file, path, type, columns, pair), unit);
}

}  // namespace dataio
