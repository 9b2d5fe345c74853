/*
 * Exports the mesh and the outputs on its cells as an XDMF document, with an auxiliary HDF5 file
 * for values that have to be computed. exportResults sets the mesh and the element count first, as
 * the methods that refer to stored data read that count. For each output time it then adds a time
 * step and sends every mesh output down one of three paths: a reference to stored columns, an
 * expression placed in the document, or an evaluation here whose table goes to the auxiliary file.
 * The document itself is written last.
 */
#include "XdmfFormat.h"

#include "H5Writer.h"
#include "XdmfWriter.h"
#include "catalogue/Relations.h"

#include <algorithm>
#include <iostream>

namespace results {

namespace {

constexpr const char* unit = "results/XdmfFormat";

using model::DataColumn;
using model::DataID;
using model::OutputID;
using Table = std::vector<std::vector<double>>;

// Grain classes are stored in up to four data arrays of 1, 2, 3 and 4 classes; for each count
// of classes the groups that are present.
bool groupPresent(int group, std::int32_t classes) {
  // Row g - 1 lists the class counts for which group g exists, chosen so that the sizes of the
  // present groups add up to the count. With 7 classes only groups 3 and 4 are present (3 + 4);
  // with 9 they are groups 2, 3 and 4.
  static const std::vector<std::vector<std::int32_t>> presence = {
      {1, 5, 8, 10}, {2, 6, 9, 10}, {3, 7, 8, 9, 10}, {4, 5, 6, 7, 8, 9, 10}};
  // group has to lie between 1 and 4; at throws for anything else.
  const std::vector<std::int32_t>& counts = presence.at(static_cast<std::size_t>(group - 1));
  return std::find(counts.begin(), counts.end(), classes) != counts.end();
}

// The values of all inputs at one element.
std::vector<double> valuesAt(const Table& inputs, std::size_t element) {
  std::vector<double> values;
  values.reserve(inputs.size());
  // The index is not checked, so each input needs a value for this element. addComputed compares
  // the lengths before it evaluates.
  for (const std::vector<double>& input : inputs) values.push_back(input[element]);
  return values;
}

// table[i][j] = function j at element i of the inputs.
Table evaluate(const api::IOutput* out, double minWaterDepth,
               const std::vector<double>& parameters, const Table& inputs) {
  const auto functions = static_cast<std::size_t>(out->getNrDataFunctions());
  // The first input sets the number of rows, so there has to be at least one input. Two inputs of
  // 100 cells and one function give a table of 100 rows and 1 column.
  Table table(inputs.front().size(), std::vector<double>(functions));
  for (std::size_t j = 0; j < functions; ++j) {
    // Functions form the outer loop so that each is fetched and checked once, before it is applied
    // to all elements.
    const model::ColumnFunction transformer = out->getFunction(static_cast<int>(j)).second;
    KORV_ASSERT(transformer, unit,
                   "failed to transform the data because the transformation is invalid");
    for (std::size_t i = 0; i < table.size(); ++i)
      table[i][j] = transformer(minWaterDepth, parameters, valuesAt(inputs, i));
  }
  return table;
}

}  // namespace

XdmfFormat::XdmfFormat(const api::IResultReader* reader, const api::IModel* model,
                       std::string baseName)
    : BaseFormat(reader, model, std::move(baseName)) {
  writer = dataio::XdmfWriter::create();
  KORV_ASSERT(this->writer, unit, "the factory failed to generate a valid Xdmf writer");
  // this-> is needed: the parameter baseName hides the member of the same name and has already
  // been moved from, so the plain name would not give the base name.
  hdfwriter = std::make_unique<dataio::H5Writer>(this->baseName + "_aux.h5");
  KORV_ASSERT(this->hdfwriter, unit, "the factory failed to generate a valid HDF5 writer");
}

void XdmfFormat::exportResults(int /*logLevel*/) {
  const api::IData* topology = model->getData(DataID::Topology);
  const api::IData* coordinates = model->getData(DataID::Coordnts_NodesAll);
  // The document draws the mesh its run computed on, or none.
  reader->checkMesh({topology->getPath(), coordinates->getPath()});
  const auto topologyShape = reader->readShape(topology->getPath());
  const auto geometryShape = reader->readShape(coordinates->getPath());
  // The topology has one row per cell, so its first extent is the number of values every stored
  // cell attribute must have.
  elements = topologyShape[0];
  writer->setMesh(elements, resultsName, topology->getPath(),
                  {topologyShape[0], topologyShape[1]}, storedType(topology->getPath()),
                  coordinates->getPath(), {geometryShape[0], geometryShape[1]},
                  storedType(coordinates->getPath()));

  // Only outputs on the cells are attributes of the mesh; node-string outputs (discharges
  // through cross sections) have no geometry in the document and stay in the results file.
  std::vector<const api::IOutput*> meshOutputs;
  for (const api::IOutput* out : outputs(false)) {
    if (model::Output2Set().at(out->getId()) == model::SetID::CellsAll) {
      meshOutputs.push_back(out);
    } else {
      std::cout << " -> output <" << out->getName()
                << "> is not defined on the mesh cells; it stays in the results file only" << std::endl;
    }
  }
  // Asked only for the datasets of the outputs kept above, so data left out of the document cannot
  // contribute output times.
  const api::IResultReader::OutputTimes tInfo = reader->getOutputTimes(dataPaths(meshOutputs), false);
  KORV_ASSERT(tInfo.size() > 0, unit, "no time varying data, therefore no output written");

  for (const auto& [time, index] : tInfo) {
    // Has to come before the attributes of this round, which belong to the time step just added.
    writer->addTimestep(time);
    for (const api::IOutput* out : meshOutputs) {
      // Outputs without functions are taken out first, because the other two paths insist on
      // functions: addColumnFunction on exactly one, addComputed on at least one.
      if (out->getNrDataFunctions() == 0)
        addStoredColumns(out, index);
      else if (out->getId() == OutputID::water_depth || out->getId() == OutputID::delta_z)
        addColumnFunction(out, index);
      else
        addComputed(out, index);
    }
  }
  writer->write(baseName + ".xdmf");
}

void XdmfFormat::addStoredColumns(const api::IOutput* out, std::int32_t index) {
  KORV_ASSERT(out->getNrDataFunctions() == 0, unit, "functions are not supported here");
  const std::vector<DataColumn> dataCols = out->getColumns();
  // The comparison is limited to outputs listed in Output2DataColumns. The flood and grain
  // branches check for themselves that the columns they use exist.
  if (model::Output2DataColumns().count(out->getId()) == 1)
    KORV_ASSERT(out->getSize() == static_cast<int>(dataCols.size()), unit,
                   "the output sizes are inconsistent");
  // The two ids are tested before isGrainOutput, so these outputs keep their own naming whatever
  // that call returns for them.
  if (out->getId() == OutputID::flood_tracking)
    addFloodTracking(out);
  else if (out->getId() == OutputID::sublayer_elevations)
    addSublayerElevations(out, index);
  else if (out->isGrainOutput())
    addGrainClasses(out, index);
  else
    addStoredAttribute(*writer, out, elements, index, unit);
}

void XdmfFormat::addFloodTracking(const api::IOutput* out) {
  // The flood variables accumulate over the run; they are always read from the first output.
  static const char* const suffixes[] = {"_t", "_h", "_v", "_q", "_tau", "_wse_max", "_wse_min"};
  const std::vector<DataColumn> dataCols = out->getColumns();
  // The path, type and width of the first column serve all seven attributes and only the component
  // differs, so the flood columns have to lie in one dataset.
  const ColumnSource source = columnSource(out, dataCols, 0, 0, unit);
  // Suffixes and columns are paired by position: k = 2 names the attribute "_v" and reads the
  // component of dataCols[2]. The order of the suffixes must therefore follow that of the columns.
  for (std::size_t k = 0; k < std::size(suffixes); ++k) {
    KORV_ASSERT(k < dataCols.size(), unit, "the output sizes are inconsistent");
    writer->addAttribute(out->getName() + suffixes[k], elements, resultsName, source.path,
                         source.type, source.width,
                         static_cast<std::uint64_t>(dataCols[k].component));
  }
}

void XdmfFormat::addSublayerElevations(const api::IOutput* out, std::int32_t index) {
  // Two levels, not the components of a vector: one scalar per sublayer bottom, named like the
  // sublayers' fractions (0 uppermost).
  const std::vector<DataColumn> dataCols = out->getColumns();
  for (std::size_t layer = 0; layer < dataCols.size(); ++layer) {
    // Each level looks up its own source, so the levels may lie in different datasets, unlike the
    // flood variables.
    const ColumnSource source = columnSource(out, dataCols, layer, index, unit);
    writer->addAttribute(out->getName() + std::to_string(layer), elements, resultsName, source.path,
                         source.type, source.width, source.column);
  }
}

void XdmfFormat::addGrainClasses(const api::IOutput* out, std::int32_t index) {
  const std::int32_t nGrains = grainClasses(out);
  // With more than 10 classes, or a size other than 10 or 20, the output gets no attribute and no
  // message.
  if (nGrains > 10 || (out->getSize() != 10 && out->getSize() != 20)) return;
  const std::vector<DataColumn> dataCols = out->getColumns();
  // entry counts the groups that are present, while group runs over all four. With 7 classes
  // groups 1 and 2 are skipped without using up an entry, so group 3 takes entry 0 and group 4
  // entry 1. counter runs on across the groups: group 3 supplies the names _1 to _3 and group 4
  // the names _4 to _7 when their datasets hold one column per class.
  std::size_t entry = 0;
  int counter = 1;
  for (int group = 1; group <= 4; ++group) {
    if (!groupPresent(group, nGrains)) continue;
    KORV_ASSERT(entry < dataCols.size(), unit,
                   "the output <" + out->getName() + "> lacks the data of grain group " +
                       std::to_string(group));
    const ColumnSource source = columnSource(out, dataCols, entry++, index, unit);
    // One value (size 10) or a pair of values (size 20) per class; group 1 holds one class.
    const auto step = static_cast<std::uint64_t>(out->getSize() / 10);
    // For group 1 only the columns of its one class are used, even if the dataset is wider. The
    // other groups are read over their full width, so that width decides how many names they take.
    const std::uint64_t columns = group == 1 ? step : source.width;
    // The condition keeps a pair from reaching past the last column. With step 2 and 4 columns the
    // pairs are {0, 1} and {2, 3}; a single column left over would be passed by.
    for (std::uint64_t column = 0; column + step <= columns; column += step) {
      const std::string name = out->getName() + "_" + std::to_string(counter++);
      if (step == 1)
        writer->addAttribute(name, elements, resultsName, source.path, source.type, source.width,
                             column);
      else
        writer->addVectorAttribute(name, elements, resultsName, source.path, source.type,
                                   source.width, {column, column + 1});
    }
  }
}

void XdmfFormat::addColumnFunction(const api::IOutput* out, std::int32_t index) {
  KORV_ASSERT(out->getNrDataFunctions() == 1, unit,
                 "functions with multi-dimensional output are not supported");
  KORV_ASSERT(out->getSize() == 1, unit, "the output dimensions are inconsistent");
  const std::vector<DataColumn> dataCols = out->getColumns();
  // The five lists run in parallel: the entries at one position describe one input column, in the
  // order of dataCols. They have to be filled together.
  std::vector<std::string> filenames, datasets;
  std::vector<h5io::DataType> types;
  std::vector<std::uint64_t> sizes, indices;
  for (std::size_t position = 0; position < dataCols.size(); ++position) {
    const ColumnSource source = columnSource(out, dataCols, position, index, unit);
    filenames.push_back(resultsName);
    datasets.push_back(source.path);
    types.push_back(source.type);
    sizes.push_back(source.width);
    indices.push_back(source.column);
  }
  // The first part of the function entry, its expression, goes into the document, whereas evaluate
  // uses the second part, the callable. No values are read here and nothing is added to the
  // auxiliary file.
  writer->addColumnAttribute(out->getName(), elements, out->getFunction(0).first, filenames,
                             datasets, types, sizes, indices);
}

void XdmfFormat::addComputed(const api::IOutput* out, std::int32_t index) {
  KORV_ASSERT(out, unit, "a valid output is required");
  KORV_ASSERT(out->getNrDataFunctions() > 0, unit, "at least one function needs to be applied");
  const std::vector<DataColumn> dataCols = out->getColumns();
  Table baseData;
  // grainClasses fails when there are no classes, so it is asked only for grain outputs; other
  // outputs must also work in a run without them.
  const std::int32_t nGrains = out->isGrainOutput() ? grainClasses(out) : 0;
  if (out->isGrainOutput()) {
    // Every class of every grain group, in group and class order.
    for (std::size_t position = 0; position < dataCols.size(); ++position) {
      const ColumnSource source = columnSource(out, dataCols, position, index, unit);
      // A grain dataset holds several classes side by side, so all its columns become inputs,
      // whereas the other branch takes just the one column its source names. With pairs of columns
      // for 7 classes, datasets 6 and 8 columns wide give inputs 0 to 13, and class 4 finds its
      // pair at 6 and 7.
      for (std::uint64_t column = 0; column < source.width; ++column)
        baseData.push_back(reader->readColumn(source.path, static_cast<std::int32_t>(column)));
    }
  } else {
    for (std::size_t position = 0; position < dataCols.size(); ++position) {
      const ColumnSource source = columnSource(out, dataCols, position, index, unit);
      baseData.push_back(reader->readColumn(source.path, static_cast<std::int32_t>(source.column)));
    }
  }
  // Both checks guard evaluate, which takes its row count from the first input and then indexes
  // the others with it unchecked. The test for an empty list has to come first, as front() needs
  // an element.
  KORV_ASSERT(!baseData.empty(), unit, "failed to transform the data because there is no input");
  for (const std::vector<double>& input : baseData)
    KORV_ASSERT(input.size() == baseData.front().size(), unit,
                   "failed to transform the data because the input data sizes are inconsistent");

  const RunParameters parameters = runParameters(out->isGrainOutput());
  if (!out->isGrainOutput()) {
    // Functions of outputs without grain data receive ten zeros where the grain functions receive
    // the mean grain sizes.
    const std::vector<double> noParameters(10, 0.0);
    addTable(out->getName(), out->getName() + "/" + std::to_string(index),
             evaluate(out, parameters.minWaterDepth, noParameters, baseData));
  } else if (out->getSize() == 1) {
    // A single value computed from all classes at once. The table is as wide as the number of
    // functions, and the attribute shows its column 0; addTable would instead make a vector of two
    // columns and refuse more.
    const Table table = evaluate(out, parameters.minWaterDepth, parameters.meanGrainSizes, baseData);
    // The output index is part of the dataset path, so each time step refers to its own table:
    // index 12 gives the output name followed by "/12".
    const std::string path = out->getName() + "/" + std::to_string(index);
    hdfwriter->write(path, table);
    writer->addAttribute(out->getName(), table.size(), nameInDocument(hdfwriter->getFileName()),
                         path, h5io::DataType::Float64,
                         static_cast<std::uint64_t>(out->getNrDataFunctions()), 0);
  } else if (out->getSize() == 10 || out->getSize() == 20) {
    // Reached only for sizes 10 and 20; a grain output of any other size leaves nothing in either
    // file.
    addComputedGrainClasses(out, index, nGrains, parameters, baseData);
  }
}

void XdmfFormat::addComputedGrainClasses(const api::IOutput* out, std::int32_t index,
                                         std::int32_t nGrains, const RunParameters& parameters,
                                         const Table& inputs) {
  for (std::int32_t grainClass = 1; grainClass <= nGrains; ++grainClass) {
    // A pair of input columns per class.
    const auto first = static_cast<std::size_t>(2 * (grainClass - 1));
    // The number of classes comes from a stored parameter and the inputs from the widths of the
    // datasets, so the two can disagree. Without this check a missing pair would be read past the
    // end of inputs.
    KORV_ASSERT(first + 1 < inputs.size(), unit,
                   "failed to transform the data because there is no input for grain class " +
                       std::to_string(grainClass));
    // The pair is copied into a table of its own, so the functions find the values of the class at
    // positions 0 and 1 whichever class it is. Class 3 takes inputs 4 and 5.
    const Table localBaseData = {inputs[first], inputs[first + 1]};
    const std::string name = out->getName() + "_" + std::to_string(grainClass);
    addTable(name, name + "/" + std::to_string(index),
             evaluate(out, parameters.minWaterDepth, parameters.meanGrainSizes, localBaseData));
  }
}

void XdmfFormat::addTable(const std::string& name, const std::string& path, const Table& table) {
  // The table is stored before its width is examined, so a table that fails the last check below
  // has already been passed to hdfwriter.
  hdfwriter->write(path, table);
  const std::string file = nameInDocument(hdfwriter->getFileName());
  // A table without rows counts as having 0 columns and therefore ends in the final assertion,
  // like one with three or more.
  const std::size_t columns = table.empty() ? 0 : table.front().size();
  if (columns == 1)
    writer->addAttribute(name, table.size(), file, path, h5io::DataType::Float64, 1, 0);
  else if (columns == 2)
    writer->addVectorAttribute(name, table.size(), file, path, h5io::DataType::Float64, 2, {0, 1});
  else
    KORV_ASSERT(false, unit, "only transformed data of dimension 1 or 2 is supported");
}

std::int32_t XdmfFormat::grainClasses(const api::IOutput* out) const {
  // A run without grain classes has no NGrains.
  const std::int32_t nGrains = reader->contains("Parameters/NGrains") ? reader->readInt("Parameters/NGrains") : 0;
  // A missing parameter was turned into 0 above, so it ends in the same report as a stored count
  // of zero or less. Callers can rely on a positive result.
  KORV_ASSERT(nGrains > 0, unit,
                 "Cannot write output <" + out->getName() + "> when number of grains classes is 0");
  return nGrains;
}

XdmfFormat::RunParameters XdmfFormat::runParameters(bool grainSizes) const {
  RunParameters parameters{0.0, std::vector<double>(10, 0.0)};
  // A parameter the run did not store keeps its default.
  if (reader->contains("Parameters/MinWaterDepth")) {
    parameters.minWaterDepth = reader->readDouble("Parameters/MinWaterDepth");
  }
  // The grain sizes are read only on request; without them the ten zeros set above remain.
  if (!grainSizes || !reader->contains("Parameters/MeanGrainSize")) return parameters;
  const Table sizes = reader->readDoubleTable("Parameters/MeanGrainSize");
  // Only the first row is used. It replaces the ten zeros as a whole, so the vector then has the
  // length of that row; an empty table leaves the zeros in place.
  if (!sizes.empty()) parameters.meanGrainSizes = sizes.front();
  return parameters;
}

}  // namespace results
