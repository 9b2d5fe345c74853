/*
 * Rebuilds the model from the command file stored in the model-definition file, gathers from the
 * catalogue's tables what its kernels need, and then looks up each entry in that same file. Set
 * sizes are read before the rest, because the row counts of maps and data and the range of map
 * entries are measured against them. ASSERT checks leave the function at once, while EXPECT checks
 * record a failure and go on.
 */
#include "ModelFileCheck.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"
#include "h5io/Strings.h"
#include "model/Factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace boundarytest {

namespace {

bool isIn(const std::vector<model::DataID>& list, model::DataID id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Any type but KR_INTEGER counts as Float64 here, so the data loop deals with KR_STRING before it
// asks.
h5io::DataType storedType(DataType type) {
  return type == KR_INTEGER ? h5io::DataType::Integer32 : h5io::DataType::Float64;
}

}  // namespace

void expectKernelInputs(const std::string& modelFile, std::map<model::SetID, std::uint64_t>& sizes) {
  const h5io::File file = h5io::openFile(modelFile, h5io::ReadOnly);
  const auto model = model::Factory::createModelFromCommandFile(h5io::readModelDefinition(file));
  model->assemble();
  // Without kernels the maps, data and parameters below would stay empty and their checks would
  // pass having looked at nothing.
  ASSERT_FALSE(model->getKernelIds().empty());

  std::set<model::SetID> sets;
  std::set<model::MapID> maps;
  std::set<model::DataID> data;
  std::set<model::ParameterID> parameters;
  for (model::KernelID kernel : model->getKernelIds()) {
    // Each kernel must have a set, or at() throws; the other tables are asked with count() first,
    // so a kernel may be absent from them.
    sets.insert(model::Kernel2Set().at(kernel));
    if (model::Kernel2Maps().count(kernel)) {
      for (model::MapID map : model::Kernel2Maps().at(kernel)) maps.insert(map);
    }
    if (model::Kernel2Data().count(kernel)) {
      for (model::DataID datum : model::Kernel2Data().at(kernel))
        if (!isIn(model::DerivedData(), datum)) data.insert(datum);
    }
    if (model::Kernel2Parameters().count(kernel)) {
      for (model::ParameterID parameter : model::Kernel2Parameters().at(kernel)) parameters.insert(parameter);
    }
  }
  // Both ends of a map are needed: the from-set gives its rows, the to-set bounds its entries, and
  // sizes.at() below throws for a set not gathered here.
  for (model::MapID map : maps) {
    sets.insert(model::Map2Sets().at(map).first);
    sets.insert(model::Map2Sets().at(map).second);
  }
  for (model::DataID datum : data) sets.insert(model::Data2Set().at(datum));
  for (model::SetID id : model->getSetIds()) sets.insert(id);

  sizes.clear();
  for (model::SetID id : sets) {
    const std::string path = model->getSet(id)->getPath();
    ASSERT_TRUE(h5io::exists(file, path)) << path;
    const int size = h5io::openDataset(file, path).readScalar<std::int32_t>();
    // Checked before the cast, which would turn -1 into a huge unsigned size.
    ASSERT_GE(size, 0) << path;
    sizes[id] = static_cast<std::uint64_t>(size);
  }

  for (model::MapID id : maps) {
    const api::IMap& map = *model->getMap(id);
    const auto [from, to] = model::Map2Sets().at(id);
    const std::string path = map.getPath();
    // Only absence is excused for an empty from-set; a table that is there is still checked.
    if (sizes.at(from) == 0 && !h5io::exists(file, path)) continue;
    ASSERT_TRUE(h5io::exists(file, path)) << path;
    h5io::Dataset dataset = h5io::openDataset(file, path);
    EXPECT_EQ(dataset.readDataType(), h5io::DataType::Integer32) << path;
    // Stands outside EXPECT_NO_THROW, so an exception here ends the check before any entry is
    // read.
    dataset.checkDimensions(sizes.at(from), static_cast<std::uint64_t>(model::MapProps().at(id).size));
    std::vector<std::vector<std::int32_t>> rows;
    dataset.readInto(rows);
    for (const auto& row : rows)
      for (std::int32_t target : row) {
        // Entries are zero-based: with 240 cells as target, 0 to 239 pass and 240 fails.
        ASSERT_GE(target, 0) << path;
        ASSERT_LT(static_cast<std::uint64_t>(target), sizes.at(to)) << path;
      }
  }

  for (model::DataID id : data) {
    const model::EntityProps& props = model::DataProps().at(id);
    const std::string path = model->getData(id)->getPath();
    const std::uint64_t rows = sizes.at(model::Data2Set().at(id));
    if (rows == 0 && !h5io::exists(file, path)) continue;
    ASSERT_TRUE(h5io::exists(file, path)) << path;
    if (props.type == KR_STRING) {
      EXPECT_EQ(h5io::readStrings(file, path).size(), rows) << path;
      continue;
    }
    h5io::Dataset dataset = h5io::openDataset(file, path);
    EXPECT_EQ(dataset.readDataType(), storedType(props.type)) << path;
    // A datum of size 3 on a set of 240 must be stored as 240 x 3.
    EXPECT_NO_THROW(dataset.checkDimensions(rows, static_cast<std::uint64_t>(props.size))) << path;
  }

  for (model::ParameterID id : parameters) {
    if (std::count(model::DerivedParameters().begin(), model::DerivedParameters().end(), id)) continue;
    const model::EntityProps& props = model::ParameterProps().at(id);
    const std::string path = model->getParameter(id)->getPath();
    ASSERT_TRUE(h5io::exists(file, path)) << path;
    h5io::Dataset dataset = h5io::openDataset(file, path);
    EXPECT_EQ(dataset.readDataType(), storedType(props.type)) << path;
    EXPECT_NO_THROW(dataset.checkDimensions(1, static_cast<std::uint64_t>(props.size))) << path;
  }
}

}  // namespace boundarytest
