// Access modes of loop arguments and the element types the runtime knows.
//
// Every loop argument declares how the body uses it: data arguments read, write, read-write
// or increment; global arguments are read or reduced (minimum, maximum, sum). The numeric
// values are the access codes the model's launch tables use.
//
// A loop argument names its mode as Access::Read, Access::Write, ...: each is a constant of its
// own type (AccessTag), so that parLoop checks at compile time that the kernel parameter suits
// it (Read binds only to a pointer to const, every other mode only to a pointer to non-const).
// The runtime keeps the mode as an AccessMode; a tag converts to it.
#pragma once

namespace parloop {

enum class AccessMode { Read = 0, Write = 1, ReadWrite = 2, Inc = 3, Min = 4, Max = 5 };

template <AccessMode M>
struct AccessTag {
  static constexpr AccessMode mode = M;
  constexpr operator AccessMode() const { return M; }
};

struct Access {
  static constexpr AccessTag<AccessMode::Read> Read{};
  static constexpr AccessTag<AccessMode::Write> Write{};
  static constexpr AccessTag<AccessMode::ReadWrite> ReadWrite{};
  static constexpr AccessTag<AccessMode::Inc> Inc{};
  static constexpr AccessTag<AccessMode::Min> Min{};
  static constexpr AccessTag<AccessMode::Max> Max{};
};

// True for the modes that change the argument's values.
inline bool isWritten(AccessMode access) {
  return access == AccessMode::Write || access == AccessMode::ReadWrite || access == AccessMode::Inc;
}

// True for the modes of a global reduction.
inline bool isReduction(AccessMode access) {
  return access == AccessMode::Inc || access == AccessMode::Min || access == AccessMode::Max;
}

const char* accessName(AccessMode access);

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
