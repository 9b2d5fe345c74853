// Access modes of loop arguments and the element types the runtime knows.
//
// Every loop argument declares how the body uses it: data arguments read, write, read-write
// or increment; global arguments are read or reduced (minimum, maximum, sum). The numeric
// values are the access codes the model's launch tables use.
#pragma once

namespace parloop {

enum class Access { Read = 0, Write = 1, ReadWrite = 2, Inc = 3, Min = 4, Max = 5 };

// True for the modes that change the argument's values.
inline bool isWritten(Access access) {
  return access == Access::Write || access == Access::ReadWrite || access == Access::Inc;
}

// True for the modes of a global reduction.
inline bool isReduction(Access access) {
  return access == Access::Inc || access == Access::Min || access == Access::Max;
}

const char* accessName(Access access);

// Type name of an element type as data declarations spell it ("int", "float", "double").
template <typename T>
struct TypeName;
template <>
struct TypeName<int> {
  static constexpr const char* value = "int";
};
template <>
struct TypeName<float> {
  static constexpr const char* value = "float";
};
template <>
struct TypeName<double> {
  static constexpr const char* value = "double";
};

}  // namespace parloop
