// api::ISubstance: the typed data of one setup content.
//
// A substance holds, by its DataType, a table of 32-bit integers (KR_INTEGER), a table of
// reals (KR_DOUBLE), a list of strings (KR_STRING) or one mesh (KR_MESH). A table has `length`
// items of `size` components each, stored item-major in one contiguous block. Process
// functions allocate and fill it in write mode; the setup locks it once the content is final
// and writes it as one dataset of the model-definition file. Every refused access (wrong type,
// writing after lock, index out of range) is a condition report of unit "setup/Substance"
// followed by KorvException.
#pragma once

#include "catalogue/Catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace h5io {
class File;
}

namespace setup {
class MeshKP;
}

namespace api {

class ISubstance {
public:
  virtual ~ISubstance() = default;

  // Replaces the container by an empty one (length 0, unlocked) of this type and size.
  virtual void setType(DataType type, std::uint32_t size) = 0;
  virtual DataType getType() const = 0;
  // "int", "double", "string", or "" for a mesh.
  virtual std::string getTypeName() const = 0;
  virtual std::uint32_t getSize() const = 0;
  // (Re)creates zeroed storage for `length` items; works also when locked.
  virtual void allocate(std::uint32_t length) = 0;
  virtual std::uint32_t getLength() const = 0;
  virtual void lock() = 0;
  // Writes the data as the dataset `name` of the open file (tables: length x size; strings:
  // a list of length texts); a mesh writes nothing. Length 0 prints a warning instead.
  virtual void write(const h5io::File& file, const std::string& name) const = 0;

  virtual void setInteger(std::int32_t value) = 0;
  virtual std::int32_t getInteger() const = 0;
  virtual void setInteger(std::uint32_t i, std::int32_t value) = 0;
  virtual std::int32_t getInteger(std::uint32_t i) const = 0;
  virtual void setInteger(std::uint32_t i, std::uint32_t j, std::int32_t value) = 0;
  virtual std::int32_t getInteger(std::uint32_t i, std::uint32_t j) const = 0;
  virtual std::int32_t* editIntegerItem(std::uint32_t i) = 0;
  virtual const std::int32_t* getIntegerItem(std::uint32_t i) const = 0;
  virtual std::vector<std::int32_t> getIntegerComponent(std::uint32_t j) const = 0;

  virtual void setReal(double value) = 0;
  virtual double getReal() const = 0;
  virtual void setReal(std::uint32_t i, double value) = 0;
  virtual double getReal(std::uint32_t i) const = 0;
  virtual void setReal(std::uint32_t i, std::uint32_t j, double value) = 0;
  virtual double getReal(std::uint32_t i, std::uint32_t j) const = 0;
  virtual double* editRealItem(std::uint32_t i) = 0;
  virtual const double* getRealItem(std::uint32_t i) const = 0;
  virtual std::vector<double> getRealComponent(std::uint32_t j) const = 0;

  virtual void setString(std::uint32_t i, const std::string& text) = 0;
  virtual std::string getString(std::uint32_t i) const = 0;
  virtual const std::vector<std::string>& getStrings() const = 0;

  // The container takes ownership of the mesh.
  virtual void setMesh(setup::MeshKP* mesh) = 0;
  virtual setup::MeshKP* getMesh() const = 0;
};

}  // namespace api
