/*
 * Builds an XDMF document of mesh results out of element builders and saves it in one step.
 * Nothing reaches the disk until write, which joins the mesh with a collection of the stored time
 * steps. Attributes go to the last time step, so addTimestep has to come before them; setMesh may
 * come at any point before write, because the time steps name the mesh only by a fixed path in the
 * document. The free functions form attributes, append them and save, and those that can fail
 * report under the unit of their caller.
 */
#include "XdmfWriter.h"

#include "KorvException.h"

#include <fstream>

namespace dataio {

namespace {

constexpr const char* unit = "dataio/XdmfWriter";

}  // namespace

ElementBuilder scalarColumnAttribute(const std::string& name, std::uint64_t rows,
                                     const std::string& file, const std::string& path,
                                     h5io::DataType type, std::uint64_t columns,
                                     std::uint64_t column) {
  return composeBuilders(scalarAttributeBuilder(name, Center::Cell),
                         columnItemBuilder(rows, file, path, type, columns, column));
}

// Stored results have two components, while an XDMF vector has three, so the third is computed as
// zero by the reader of the document. A row holding 1.5 and -2 in the columns of `pair` becomes
// (1.5, -2, 0).
ElementBuilder vectorColumnAttribute(const std::string& name, std::uint64_t rows,
                                     const std::string& file, const std::string& path,
                                     h5io::DataType type, std::uint64_t columns,
                                     const std::array<std::uint64_t, 2>& pair) {
  ElementBuilder join = functionDataItemBuilder("JOIN($0, $1, 0*$1)", {rows, 3});
  // The order of these two appends matters: $0 and $1 in the expression stand for the first and
  // second child item, so swapping them would swap the x and y components.
  appendChildBuilder(join, columnItemBuilder(rows, file, path, type, columns, pair[0]));
  appendChildBuilder(join, columnItemBuilder(rows, file, path, type, columns, pair[1]));
  return composeBuilders(vectorAttributeBuilder(name, Center::Cell), join);
}

// The parameter `unit` hides the constant of the same name above, so a failure is reported under
// the unit that the caller passes.
void saveXdmfFile(const std::string& fileName, const ElementBuilder& builder, const char* unit) {
  std::ofstream stream(fileName);
  saveXdmfDocument(stream, buildXdmfDocument(createXdmfDocument(), builder));
  // One check after the output also covers a file that could not be opened, since the failed open
  // already puts the stream in its fail state.
  KORV_ASSERT(stream, unit, "Writing the XDMF file failed.");
}

std::unique_ptr<XdmfWriter> XdmfWriter::create() { return std::make_unique<XdmfWriter>(); }

void XdmfWriter::write(const std::string& fileName) const {
  // Checked before the file is opened, so that no empty document is left behind.
  KORV_ASSERT(mesh_, unit, "No mesh has been set yet.");
  // The collection is built anew on each call and the stored steps are only read, so write can be
  // repeated while a run grows; each document then holds the steps added so far.
  ElementBuilder collection = temporalCollectionBuilder();
  for (const ElementBuilder& timestep : timesteps_) appendChildBuilder(collection, timestep);
  saveXdmfFile(fileName, composeBuilders(mesh_, collection), unit);
}

// Topology and geometry each get a data item that points into an HDF5 file, so no mesh values are
// copied into the document. A second call replaces the earlier mesh.
void XdmfWriter::setMesh(std::uint64_t elements, const std::string& file,
                         const std::string& topologyPath, const Dimensions& topologyDimensions,
                         h5io::DataType topologyType, const std::string& geometryPath,
                         const Dimensions& geometryDimensions, h5io::DataType geometryType) {
  ElementBuilder mesh = identityBuilder();
  appendChildBuilder(mesh, composeBuilders(topologyBuilder(ElementType::Triangle, elements),
                                           hdfDataItemBuilder(file, topologyPath,
                                                              topologyDimensions, topologyType)));
  appendChildBuilder(mesh, composeBuilders(geometryBuilder(),
                                           hdfDataItemBuilder(file, geometryPath,
                                                              geometryDimensions, geometryType)));
  mesh_ = mesh;
}

void XdmfWriter::addTimestep(double time) {
  ElementBuilder grid = uniformGridBuilder(time);
  // XPath counts from 1, so [1] is the first Topology directly under the Domain, the one that
  // setMesh supplies. Both paths would have to change if another Topology or Geometry were placed
  // before it.
  appendChildBuilder(grid, topologyReferenceBuilder("/Xdmf/Domain/Topology[1]"));
  appendChildBuilder(grid, geometryReferenceBuilder("/Xdmf/Domain/Geometry[1]"));
  timesteps_.push_back(grid);
}

void appendToLastTimestep(std::vector<ElementBuilder>& timesteps, const ElementBuilder& attribute,
                          const char* unit) {
  KORV_ASSERT(!timesteps.empty(), unit, "No timestep has been created yet.");
  appendChildBuilder(timesteps.back(), attribute);
}

void XdmfWriter::addAttribute(const std::string& name, std::uint64_t rows, const std::string& file,
                              const std::string& path, h5io::DataType type, std::uint64_t columns,
                              std::uint64_t column) {
  appendToLastTimestep(timesteps_,
                       scalarColumnAttribute(name, rows, file, path, type, columns, column), unit);
}

void XdmfWriter::addVectorAttribute(const std::string& name, std::uint64_t rows,
                                    const std::string& file, const std::string& path,
                                    h5io::DataType type, std::uint64_t columns,
                                    const std::array<std::uint64_t, 2>& pair) {
  appendToLastTimestep(timesteps_,
                       vectorColumnAttribute(name, rows, file, path, type, columns, pair), unit);
}

void XdmfWriter::addColumnAttribute(const std::string& name, std::uint64_t rows,
                                    const std::string& expression,
                                    const std::vector<std::string>& filenames,
                                    const std::vector<std::string>& datasets,
                                    const std::vector<h5io::DataType>& types,
                                    const std::vector<std::uint64_t>& sizes,
                                    const std::vector<std::uint64_t>& indices) {
  // The checks all come before the first append, so a failed one leaves the time step as it was.
  // Together they make the five lists equally long, sizes and types through `filenames` and
  // indices through `datasets`, which keeps the indexing in the loop within range.
  KORV_ASSERT(!timesteps_.empty(), unit, "No timestep has been created yet.");
  KORV_ASSERT(filenames.size() == datasets.size(), unit,
                 "The dataset path descriptions are invalid.");
  KORV_ASSERT(filenames.size() == types.size(), unit,
                 "The dataset type descriptions are invalid.");
  KORV_ASSERT(filenames.size() == sizes.size(), unit,
                 "The dataset size descriptions are invalid.");
  KORV_ASSERT(datasets.size() == indices.size(), unit,
                 "The dataset column descriptions are invalid.");
  ElementBuilder function = functionDataItemBuilder(expression, {rows, 1});
  // The position in the lists is the number in the expression: entry 0 is $0, entry 1 is $1, and
  // so on.
  for (std::size_t i = 0; i < filenames.size(); ++i)
    appendChildBuilder(function, columnItemBuilder(rows, filenames[i], datasets[i], types[i],
                                                   sizes[i], indices[i]));
  appendChildBuilder(timesteps_.back(),
                     composeBuilders(scalarAttributeBuilder(name, Center::Cell), function));
}

}  // namespace dataio
