// setup::Substance: the implementation of api::ISubstance (ISubstance.h).
//
// One container state (lock, components per item, item count) and the storage of the current
// type: a contiguous item-major block of integers or reals, a list of strings, or one owned
// mesh. Only the storage that matches the type is ever filled. The content class inherits it
// virtually, so process functions reach it through api::IContent.
#pragma once

#include "ISubstance.h"

#include <memory>

namespace setup {

class Substance : public virtual api::ISubstance {
public:
  // No data (KR_NODATA), no container.
  Substance() = default;
  // As setType(type, size).
  Substance(DataType type, std::uint32_t size);
  ~Substance() override;

  void setType(DataType type, std::uint32_t size) override;
  DataType getType() const override { return type; }
  std::string getTypeName() const override;
  std::uint32_t getSize() const override;
  void allocate(std::uint32_t length) override;
  std::uint32_t getLength() const override;
  void lock() override;
  void write(const h5io::File& file, const std::string& name) const override;

  void setInteger(std::int32_t value) override { setInteger(0u, 0u, value); }
  std::int32_t getInteger() const override { return getInteger(0u, 0u); }
  void setInteger(std::uint32_t i, std::int32_t value) override { setInteger(i, 0u, value); }
  std::int32_t getInteger(std::uint32_t i) const override { return getInteger(i, 0u); }
  void setInteger(std::uint32_t i, std::uint32_t j, std::int32_t value) override;
  std::int32_t getInteger(std::uint32_t i, std::uint32_t j) const override;
  std::int32_t* editIntegerItem(std::uint32_t i) override;
  const std::int32_t* getIntegerItem(std::uint32_t i) const override;
  std::vector<std::int32_t> getIntegerComponent(std::uint32_t j) const override;

  void setReal(double value) override { setReal(0u, 0u, value); }
  double getReal() const override { return getReal(0u, 0u); }
  void setReal(std::uint32_t i, double value) override { setReal(i, 0u, value); }
  double getReal(std::uint32_t i) const override { return getReal(i, 0u); }
  void setReal(std::uint32_t i, std::uint32_t j, double value) override;
  double getReal(std::uint32_t i, std::uint32_t j) const override;
  double* editRealItem(std::uint32_t i) override;
  const double* getRealItem(std::uint32_t i) const override;
  std::vector<double> getRealComponent(std::uint32_t j) const override;

  void setString(std::uint32_t i, const std::string& text) override;
  std::string getString(std::uint32_t i) const override;
  const std::vector<std::string>& getStrings() const override;

  void setMesh(MeshKP* mesh) override;
  MeshKP* getMesh() const override;

private:
  struct MeshDeleter {
    void operator()(MeshKP* mesh) const;
  };

  // Fails unless the type is `expected` ("data type is not <name>").
  void requireType(DataType expected, const char* name) const;
  void requireWritable() const;
  void requireItem(std::uint32_t i) const;
  void requireComponent(std::uint32_t j) const;
  // Type check, then index checks; the offset of component j of item i in the block.
  std::size_t tableIndex(DataType expected, const char* name, std::uint32_t i,
                         std::uint32_t j) const;
  // Fails with "unknown data type" for a type outside the table.
  void requireKnownType() const;
  void releaseStorage();

  DataType type = KR_NODATA;
  bool locked = false;
  std::uint32_t size = 0;
  std::uint32_t length = 0;
  std::vector<std::int32_t> integers;
  std::vector<double> reals;
  std::vector<std::string> strings;
  std::unique_ptr<MeshKP, MeshDeleter> mesh;
};

}  // namespace setup
