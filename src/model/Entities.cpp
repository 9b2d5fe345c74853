/*
 * Supplies what the mixin bases leave open for each kind of entity: its path, its printout and,
 * for data holders, whether it is dynamic. Constructors pass the set and type to the mixins and
 * move the catalogue record down to Base. Paths of kernels, data and maps are built from their
 * set's name, so those entities need a valid set for as long as they are used.
 */
#include "Entities.h"

#include <cstdio>

namespace model {

std::string Aggregate::getPath() const { return getName(); }

void Aggregate::print() const { std::printf("Aggregate: %s\n", getNameCStr()); }

// Entities on this set read the count through their pointer at each getDimensions call, so a new
// size shows up in all of them at once.
void Set::setSize(int count) { record.size = count; }

// The suffix keeps the set's own entry apart from the entities on it, whose paths also start with
// the set's name.
std::string Set::getPath() const { return getName() + "/set"; }

void Set::print() const { std::printf("Set: %s (N=%i)\n", getPath().c_str(), getSize()); }

Kernel::Kernel(EntityRecord<KernelID> record, api::ISet* set) : BaseSet(set, std::move(record)) {}

void Kernel::setOptionalData(const std::vector<DataID>& ids) { optionalData = ids; }

std::vector<DataID> Kernel::getOptionalData() const { return optionalData; }

std::string Kernel::getPath() const { return pathOnSet(); }

void Kernel::print() const {
  std::printf("Kernel: %s\n", getNameCStr());
  std::printf(" -> on set %s\n", getSet()->getNameCStr());
}

Data::Data(EntityRecord<DataID> record, int dataType, api::ISet* set, bool rerun)
    : BaseSet(set, dataType, rerun, std::move(record)) {}

// Either flag is enough: derived data counts as dynamic even when it is not re-run data.
bool Data::isDynamic() const { return isDerived() || isRerunData(); }

std::string Data::getPath() const { return pathOnSet(); }

void Data::print() const {
  // dims[0] is the set's current element count and dims[1] the values per element, so the first
  // number is 0 until the set has been sized.
  const std::vector<int> dims = getDimensions();
  std::printf("Data: %s (dtype=%s)\n", getPath().c_str(), getDataType().c_str());
  std::printf(" -> with dimension (%i/%i)\n", dims[0], dims[1]);
}

// The starting set goes to BaseSet and so determines path and dimensions; the target set is only
// stored here and affects neither.
Map::Map(EntityRecord<MapID> record, api::ISet* set, api::ISet* targetSet)
    : BaseSet(set, std::move(record)), targetSet(targetSet) {}

api::ISet* Map::getTargetSet() const { return targetSet; }

std::string Map::getPath() const { return pathOnSet(); }

void Map::print() const {
  const std::vector<int> dims = getDimensions();
  std::printf("Map: %s\n", getPath().c_str());
  std::printf(" -> with dimension (%i/%i)\n", dims[0], dims[1]);
}

Parameter::Parameter(EntityRecord<ParameterID> record, int dataType)
    : BaseData(dataType, false, std::move(record)) {}

// Fixed for this kind, unlike Data, where the answer depends on the flags. A parameter marked as
// derived is still not dynamic.
bool Parameter::isDynamic() const { return false; }

std::string Parameter::getPath() const { return "Parameters/" + getName(); }

void Parameter::print() const {
  std::printf("Parameter: %s (dtype=%s)\n", getPath().c_str(), getDataType().c_str());
  std::printf(" -> with size %i\n", getSize());
}

Variable::Variable(EntityRecord<VariableID> record, int dataType)
    : BaseData(dataType, false, std::move(record)) {}

bool Variable::isDynamic() const { return true; }

std::string Variable::getPath() const { return getName(); }

void Variable::print() const {
  std::printf("Variable: %s (dtype=%s)\n", getPath().c_str(), getDataType().c_str());
  std::printf(" -> with size %i\n", getSize());
}

}  // namespace model
