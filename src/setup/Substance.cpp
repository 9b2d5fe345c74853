/*
 * Keeps one typed table of values for a content. setType clears everything and fixes the type and
 * the components per item, allocate then creates the items, and the setters, getters and item
 * pointers work on them. Integers and reals lie item after item in one flat vector, so an item's
 * components are neighbours and can be handed out as a pointer. Type, write access and indices are
 * checked in that order before storage is touched. lock closes the setters and edit functions
 * until setType opens them again.
 */
#include "Substance.h"

#include "KorvException.h"
#include "mesh/MeshKP.h"

#include "ModelDefinitionFile.h"
#include "h5io/Dataset.h"
#include "h5io/Strings.h"

#include <iostream>
#include <sstream>

namespace setup {

namespace {

constexpr const char* source = "setup/Substance";

[[noreturn]] void unknownDataType() {
  korv::fail("unknown data type");
}

// Every real value the simulation will compute with: refused before it is stored.
void checkStorable(const std::string& name, const std::vector<double>& reals, std::uint32_t size) {
  // Turns the flat index back into item and component for the message, both counted from 0: with
  // size 3, index 7 is row 2, column 1. An empty table skips the loop, so size 0 is never divided
  // by there.
  for (std::size_t i = 0; i < reals.size(); ++i) {
    if (model::isStorableReal(reals[i])) continue;
    std::ostringstream message;
    message << "The model value '" << name << "', row " << i / size << ", column " << i % size << " is " << reals[i]
            << ": expected " << model::storableRealText << ". Check the command file, the mesh and the series"
            << " files for a value out of range.";
    korv::fail(message.str());
  }
}

// KR_NODATA is not in this list, so a default-constructed Substance fails in getSize, getLength,
// lock and allocate until setType has given it a type.
bool isKnown(DataType type) {
  return type == KR_INTEGER || type == KR_DOUBLE || type == KR_STRING || type == KR_MESH;
}

}  // namespace

// Defined here because delete needs the complete MeshKP from mesh/MeshKP.h, which Substance.h does
// not include.
void Substance::MeshDeleter::operator()(MeshKP* held) const { delete held; }

Substance::Substance(DataType type, std::uint32_t size) { setType(type, size); }

Substance::~Substance() = default;

void Substance::releaseStorage() {
  integers = {};
  reals = {};
  strings = {};
  mesh.reset();
}

void Substance::requireKnownType() const {
  if (!isKnown(type)) unknownDataType();
}

// The old contents go first and size is set last, so a refused type or size leaves an empty,
// unlocked object with size 0 that already carries the new type.
void Substance::setType(DataType newType, std::uint32_t newSize) {
  releaseStorage();
  type = newType;
  locked = false;
  length = 0;
  size = 0;
  requireKnownType();
  if (type == KR_STRING) KORV_ASSERT(newSize == 1, source, "string data: only size=1 allowed");
  if (type == KR_MESH) KORV_ASSERT(newSize == 0, source, "mesh data: only size=0 allowed");
  size = newSize;
}

// A mesh has an empty type name; only the other three types are looked up in the model.
std::string Substance::getTypeName() const {
  requireKnownType();
  return type == KR_MESH ? std::string() : model::dataTypeName(type);
}

std::uint32_t Substance::getSize() const {
  requireKnownType();
  return size;
}

std::uint32_t Substance::getLength() const {
  requireKnownType();
  return length;
}

void Substance::lock() {
  requireKnownType();
  locked = true;
}

// Earlier values are lost: a table restarts with zeros, a list with empty strings. n may be 0 for
// these, but a mesh takes exactly 1.
void Substance::allocate(std::uint32_t n) {
  requireKnownType();
  switch (type) {
    case KR_INTEGER:
    case KR_DOUBLE: {
      KORV_ASSERT(this->size > 0, source, "nothing to allocate ...");
      // Widened before multiplying, since 2000000000 items of 3 components make 6000000000 values,
      // more than 32 bits hold.
      const std::size_t values = static_cast<std::size_t>(n) * size;
      if (type == KR_INTEGER) integers.assign(values, 0);
      else reals.assign(values, 0.0);
      break;
    }
    case KR_STRING:
      KORV_ASSERT(this->size == 1, source, "data of type string can be only of vectorial form");
      strings.assign(n, std::string());
      break;
    default:  // KR_MESH
      KORV_ASSERT(this->size == 0 && n == 1, source, "data of type mesh can be only of scalar form");
      mesh.reset(new MeshKP());
      break;
  }
  // Set only after the storage exists, because requireItem trusts length as the bound of every
  // access.
  length = n;
}

void Substance::write(const h5io::File& file, const std::string& name) const {
  if (getLength() == 0) {
    std::cout << " -> WARNING: <" << name
              << "> has no contents, nothing is written in the runfile (.h5)" << std::endl;
    return;
  }
  std::cout << " -> writing (" << length << "/" << size << ") data of type '"
            << static_cast<int>(type) << "' to " << name << std::endl;
  const h5io::Dimensions dimensions{length, size};
  switch (type) {
    case KR_INTEGER:
      h5io::write(file, name, integers.data(), dimensions);
      break;
    case KR_DOUBLE:
      // Checked before h5io::write, so a real out of range stops the run before this table reaches
      // the file.
      checkStorable(name, reals, size);
      h5io::write(file, name, reals.data(), dimensions);
      break;
    case KR_STRING:
      if (size != 1) {
        korv::fail("writing data of type string is only possible for vector of strings");
      }
      h5io::writeStrings(file, name, strings);
      break;
    default:  // a mesh is never written
      break;
  }
}

void Substance::requireType(DataType expected, const char* name) const {
  KORV_ASSERT(this->type == expected, source, std::string("data type is not <") + name + ">");
}

void Substance::requireWritable() const {
  KORV_ASSERT(this->locked == false, source, "no writing access!");
}

void Substance::requireItem(std::uint32_t ii) const {
  KORV_ASSERT(ii < this->length, source,
              "out of range (" + std::to_string(ii) + ">=" + std::to_string(length) + ")");
}

void Substance::requireComponent(std::uint32_t jj) const {
  KORV_ASSERT(jj < this->size, source,
              "out of range (" + std::to_string(jj) + ">=" + std::to_string(size) + ")");
}

// With size 3, component 1 of item 2 is at 2 * 3 + 1 = 7. The product is formed in std::size_t for
// the same reason as in allocate.
std::size_t Substance::tableIndex(DataType expected, const char* name, std::uint32_t i,
                                  std::uint32_t j) const {
  requireType(expected, name);
  requireItem(i);
  requireComponent(j);
  return static_cast<std::size_t>(i) * size + j;
}

void Substance::setInteger(std::uint32_t i, std::uint32_t j, std::int32_t value) {
  requireType(KR_INTEGER, "KR_INTEGER");
  requireWritable();
  integers[tableIndex(KR_INTEGER, "KR_INTEGER", i, j)] = value;
}

std::int32_t Substance::getInteger(std::uint32_t i, std::uint32_t j) const {
  return integers[tableIndex(KR_INTEGER, "KR_INTEGER", i, j)];
}

// Points to the size neighbouring components of item i inside the vector. A later setType or
// allocate can invalidate it, so fetch it again after either.
std::int32_t* Substance::editIntegerItem(std::uint32_t i) {
  requireType(KR_INTEGER, "KR_INTEGER");
  requireWritable();
  requireItem(i);
  return integers.data() + static_cast<std::size_t>(i) * size;
}

const std::int32_t* Substance::getIntegerItem(std::uint32_t i) const {
  requireType(KR_INTEGER, "KR_INTEGER");
  requireItem(i);
  return integers.data() + static_cast<std::size_t>(i) * size;
}

std::vector<std::int32_t> Substance::getIntegerComponent(std::uint32_t j) const {
  // Called for its checks only, the offset is dropped. Because it asks for item 0, a table without
  // items fails here instead of giving an empty column.
  tableIndex(KR_INTEGER, "KR_INTEGER", 0, j);
  std::vector<std::int32_t> column(length);
  for (std::uint32_t i = 0; i < length; ++i) column[i] = integers[static_cast<std::size_t>(i) * size + j];
  return column;
}

void Substance::setReal(std::uint32_t i, std::uint32_t j, double value) {
  requireType(KR_DOUBLE, "KR_DOUBLE");
  requireWritable();
  reals[tableIndex(KR_DOUBLE, "KR_DOUBLE", i, j)] = value;
}

double Substance::getReal(std::uint32_t i, std::uint32_t j) const {
  return reals[tableIndex(KR_DOUBLE, "KR_DOUBLE", i, j)];
}

double* Substance::editRealItem(std::uint32_t i) {
  requireType(KR_DOUBLE, "KR_DOUBLE");
  requireWritable();
  requireItem(i);
  return reals.data() + static_cast<std::size_t>(i) * size;
}

const double* Substance::getRealItem(std::uint32_t i) const {
  requireType(KR_DOUBLE, "KR_DOUBLE");
  requireItem(i);
  return reals.data() + static_cast<std::size_t>(i) * size;
}

// Copies every size-th value starting at j: with size 3 and j = 1 these are the offsets 1, 4, 7
// and so on. Like the integer form, it fails on a table without items.
std::vector<double> Substance::getRealComponent(std::uint32_t j) const {
  tableIndex(KR_DOUBLE, "KR_DOUBLE", 0, j);
  std::vector<double> column(length);
  for (std::uint32_t i = 0; i < length; ++i) column[i] = reals[static_cast<std::size_t>(i) * size + j];
  return column;
}

void Substance::setString(std::uint32_t i, const std::string& text) {
  requireType(KR_STRING, "KR_STRING");
  requireWritable();
  requireItem(i);
  strings[i] = text;
}

std::string Substance::getString(std::uint32_t i) const {
  requireType(KR_STRING, "KR_STRING");
  requireItem(i);
  return strings[i];
}

const std::vector<std::string>& Substance::getStrings() const {
  requireType(KR_STRING, "KR_STRING");
  return strings;
}

// Takes ownership on entry and drops the mesh held before. length is not changed, so allocate(1)
// has to come first for getLength to report the mesh.
void Substance::setMesh(MeshKP* newMesh) {
  std::unique_ptr<MeshKP, MeshDeleter> owned(newMesh);  // released even when refused
  requireType(KR_MESH, "KR_MESH");
  requireWritable();
  mesh = std::move(owned);
}

// The mesh stays owned here; the pointer holds until the next setMesh, allocate or setType, and is
// null before allocate.
MeshKP* Substance::getMesh() const {
  requireType(KR_MESH, "KR_MESH");
  return mesh.get();
}

}  // namespace setup
