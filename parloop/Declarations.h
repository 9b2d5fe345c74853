// Sets, maps and data arrays of an unstructured mesh, as the parallel loops see them.
//
// A Set is a numbered collection of mesh elements (nodes, cells, edges). A Map gives each
// element of its "from" set a fixed number (the arity) of 0-based indices into its "to" set,
// stored element by element (entry k of element n at n * arity + k). A Dat holds `dim`
// values per element of its set in array-of-structures order (element n at n * dim).
//
// Maps and data refer to arrays they do not copy. An array stays the caller's (user-managed)
// unless the caller hands it over with setUserManaged(false); the runtime then releases it
// with std::free when it exits. Declare these objects through parloop::declareSet,
// declareMap and declareDat (Runtime.h), which keep them until parloop::exit.
//
// Every data array has a host copy and a coherence state for a device backend: a device
// loop marks what it wrote device-newer, a host loop brings such data back before it runs
// and marks what it wrote host-newer (Device.h). Without a device the state stays in step.
#pragma once

#include "parloop/Access.h"

#include <string>

namespace parloop {

class Set {
public:
  Set(int size, std::string name);

  int size() const { return size_; }
  const std::string& name() const { return name_; }

private:
  int size_;
  std::string name_;
};

class Map {
public:
  // Checks that every entry indexes an element of `to`.
  Map(const Set& from, const Set& to, int arity, int* table, std::string name);
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  const Set& from() const { return from_; }
  const Set& to() const { return to_; }
  int arity() const { return arity_; }
  const int* table() const { return table_; }
  const std::string& name() const { return name_; }
  void setUserManaged(bool userManaged) { userManaged_ = userManaged; }

private:
  const Set& from_;
  const Set& to_;
  int arity_;
  int* table_;
  std::string name_;
  bool userManaged_ = true;
};

enum class Coherence { InStep, HostNewer, DeviceNewer };

class Dat {
public:
  Dat(const Set& set, int dim, std::string typeName, int elementSize, void* data,
      std::string name);
  ~Dat();
  Dat(const Dat&) = delete;
  Dat& operator=(const Dat&) = delete;

  const Set& set() const { return set_; }
  int dim() const { return dim_; }
  const std::string& typeName() const { return typeName_; }
  int elementSize() const { return elementSize_; }
  const std::string& name() const { return name_; }
  void setUserManaged(bool userManaged) { userManaged_ = userManaged; }

  // Host values, brought back from the device first when the device copy is newer.
  void* hostData();
  // Typed host values; fails when T is not the declared element type.
  template <typename T>
  T* hostAs();

  // Host values as they are, without synchronising (loops synchronise beforehand).
  void* rawData() const { return data_; }

  Coherence coherence() const { return coherence_; }
  void setCoherence(Coherence state) { coherence_ = state; }
  // The device copy, owned by the device backend (null on host-only runs).
  void* deviceData() const { return deviceData_; }
  void setDeviceData(void* deviceData) { deviceData_ = deviceData; }

private:
  void checkType(const char* typeName) const;

  const Set& set_;
  int dim_;
  std::string typeName_;
  int elementSize_;
  void* data_;
  std::string name_;
  bool userManaged_ = true;
  Coherence coherence_ = Coherence::InStep;
  void* deviceData_ = nullptr;
};

template <typename T>
T* Dat::hostAs() {
  checkType(TypeName<T>::value);
  return static_cast<T*>(hostData());
}

}  // namespace parloop
