/*
 * Checks sets, maps and data arrays as they are constructed, and fails on a value out of range
 * with the object's name in the message. Maps and data keep references to their sets, so the sets
 * have to outlive them. Their arrays are held as plain pointers and freed on destruction only
 * after being handed over.
 */
#include "parloop/Declarations.h"

#include "parloop/Device.h"

#include "KorvException.h"

#include <cstdlib>
#include <utility>

namespace parloop {

Set::Set(int size, std::string name) : size_(size), name_(std::move(name)) {
  if (size_ < 0) korv::fail("Set '" + name_ + "' declared with negative size " + std::to_string(size_) + ".");
}

Map::Map(const Set& from, const Set& to, int arity, int* table, std::string name)
    : from_(from), to_(to), arity_(arity), table_(table), name_(std::move(name)) {
  if (arity_ < 1) korv::fail("Map '" + name_ + "' declared with arity " + std::to_string(arity_) + ".");
  // Computed in 64 bits because the product can exceed int: 1,000,000,000 elements with arity 3
  // give 3,000,000,000 entries. An empty set gives 0 and may come without a table.
  const long long entries = static_cast<long long>(from_.size()) * arity_;
  if (entries > 0 && !table_) korv::fail("Map '" + name_ + "' declared without a table.");
  // An entry outside the target set would make loops read and write out of bounds.
  for (long long i = 0; i < entries; ++i) {
    const int entry = table_[i];
    if (entry < 0 || entry >= to_.size()) {
      // The flat position splits back into entry and element: with arity 2, i = 7 is entry 1 of
      // element 3.
      korv::fail("Map '" + name_ + "': entry " + std::to_string(i % arity_) + " of element " +
                 std::to_string(i / arity_) + " is " + std::to_string(entry) +
                 ", outside the " + std::to_string(to_.size()) + " elements of set '" +
                 to_.name() + "'.");
    }
  }
}

Map::~Map() {
  if (!userManaged_) std::free(table_);
}

Dat::Dat(const Set& set, int dim, std::string typeName, int elementSize, void* data,
         std::string name)
    : set_(set), dim_(dim), typeName_(std::move(typeName)), elementSize_(elementSize),
      data_(data), name_(std::move(name)) {
  if (dim_ < 1) korv::fail("Data '" + name_ + "' declared with dimension " + std::to_string(dim_) + ".");
  // 0 stands for an unsupported type name, which fails whatever size is given.
  const int knownSize = typeName_ == "double" ? 8 : typeName_ == "float" || typeName_ == "int" ? 4 : 0;
  if (knownSize == 0 || knownSize != elementSize_) {
    korv::fail("Data '" + name_ + "' declared with type '" + typeName_ + "' of " +
               std::to_string(elementSize_) + " bytes; expected int (4), float (4) or double (8).");
  }
  if (set_.size() > 0 && !data_) korv::fail("Data '" + name_ + "' declared without an array.");
}

Dat::~Dat() {
  if (!userManaged_) std::free(data_);
}

void* Dat::hostData() {
  bringToHost(*this);
  return data_;
}

void Dat::checkType(const char* typeName) const {
  if (typeName_ != typeName) {
    korv::fail("Data '" + name_ + "' holds " + typeName_ + " values, not " + typeName + ".");
  }
}

}  // namespace parloop
