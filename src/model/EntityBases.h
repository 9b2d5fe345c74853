// Building blocks of the entity classes (Entities.h, Output.h).
//
// An entity class is a chain of mixins ending in its api interface:
//   Base<XID, Interface>   identity, name, size, help text and the two catalogue flags
//   BaseData<...>          data type and re-run flag (data, parameters, variables, outputs)
//   BaseSet<...>           the set the entity lives on (kernels, data, maps, outputs)
// so that every common operation of api::IBase has exactly one implementation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "EntityInterfaces.h"
#include "catalogue/Catalogue.h"

namespace model {

// What the catalogue says about one entity, as the factory hands it to the constructor.
template <typename XID>
struct EntityRecord {
  XID id;
  std::string name;
  int size = 0;
  std::string description;
  bool derived = false;
  bool setupData = false;
};

template <typename XID, typename Interface>
class Base : public Interface {
public:
  explicit Base(EntityRecord<XID> record) : record(std::move(record)) {}

  XID getId() const override { return record.id; }
  std::string getName() const override { return record.name; }
  const char* getNameCStr() const override { return record.name.c_str(); }
  int getSize() const override { return record.size; }
  bool isDerived() const override { return record.derived; }
  bool isSetupData() const override { return record.setupData; }
  std::string getDescription() const override { return record.description; }

protected:
  EntityRecord<XID> record;
};

template <typename Parent>
class BaseData : public Parent {
public:
  template <typename... ParentArgs>
  BaseData(int dataType, bool rerun, ParentArgs&&... parentArgs)
      : Parent(std::forward<ParentArgs>(parentArgs)...), dataType(dataType), rerun(rerun) {}

  std::string getDataType() const override { return dataTypeName(dataType); }
  bool isRerunData() const override { return rerun; }

private:
  int dataType;
  bool rerun;
};

template <typename Parent>
class BaseSet : public Parent {
public:
  template <typename... ParentArgs>
  BaseSet(api::ISet* set, ParentArgs&&... parentArgs)
      : Parent(std::forward<ParentArgs>(parentArgs)...), set(set) {}

  api::ISet* getSet() const override { return set; }
  std::vector<int> getDimensions() const override { return {set->getSize(), this->getSize()}; }

protected:
  // The set's name, "/", the entity's name.
  std::string pathOnSet() const { return set->getName() + "/" + this->getName(); }

private:
  api::ISet* set;  // owned by the model
};

}  // namespace model
