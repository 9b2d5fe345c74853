// The check of a stored number type against the types the layer's writers write, and the codes of
// the types a digest is taken of (Dataset.h).
#include "h5io/Internal.h"

#include "h5io/Exceptions.h"

#include <array>
#include <utility>

namespace h5io::detail {

namespace {

// The word fills the phrase "of ... byte order" in unsoundNumberType, so the default covers both a
// type without an order and a failed query, which then read "of no byte order".
const char* orderText(H5T_order_t order) {
  switch (order) {
    case H5T_ORDER_LE: return "little-endian";
    case H5T_ORDER_BE: return "big-endian";
    case H5T_ORDER_VAX: return "VAX";
    case H5T_ORDER_MIXED: return "mixed";
    default: return "no";
  }
}

// The native type of this class, size and sign (integers), if the machine has one.
hid_t nativeOf(H5T_class_t typeClass, std::size_t size, H5T_sign_t sign) {
  // A float has no use for sign here. Sizes besides 4 and 8, such as a 2-byte half float, have no
  // counterpart and give the invalid id.
  if (typeClass == H5T_FLOAT) return size == 4 ? H5T_NATIVE_FLOAT : size == 8 ? H5T_NATIVE_DOUBLE : H5I_INVALID_HID;
  const bool unsignedType = sign == H5T_SGN_NONE;
  switch (size) {
    case 1: return unsignedType ? H5T_NATIVE_UINT8 : H5T_NATIVE_INT8;
    case 2: return unsignedType ? H5T_NATIVE_UINT16 : H5T_NATIVE_INT16;
    case 4: return unsignedType ? H5T_NATIVE_UINT32 : H5T_NATIVE_INT32;
    case 8: return unsignedType ? H5T_NATIVE_UINT64 : H5T_NATIVE_INT64;
    default: return H5I_INVALID_HID;
  }
}

}  // namespace

// Builds the size and class part of a message, such as "8-byte floats" or "4-byte unsigned
// integers". A class the table does not list keeps the fallback name.
std::string typeText(hid_t type) {
  static const std::array<std::pair<H5T_class_t, const char*>, 11> classNames{{
      {H5T_INTEGER, "integers"}, {H5T_FLOAT, "floats"}, {H5T_STRING, "strings"}, {H5T_TIME, "times"},
      {H5T_BITFIELD, "bit fields"}, {H5T_OPAQUE, "opaque elements"}, {H5T_COMPOUND, "compound elements"},
      {H5T_REFERENCE, "references"}, {H5T_ENUM, "enumerations"}, {H5T_VLEN, "variable-length elements"},
      {H5T_ARRAY, "arrays"},
  }};
  const H5T_class_t typeClass = H5Tget_class(type);
  std::string name = "elements of no class";
  for (const auto& [known, text] : classNames)
    if (known == typeClass) name = text;
  if (typeClass == H5T_INTEGER && H5Tget_sign(type) == H5T_SGN_NONE) name = "unsigned integers";
  return std::to_string(H5Tget_size(type)) + "-byte " + name;
}

// An empty result means there is nothing to report: the type equals the native one of its class
// and size, or it is neither integer nor float and is not judged here. Otherwise the text says
// what differs, and readsWhole puts it into its DamagedStructure message.
std::string unsoundNumberType(hid_t type) {
  const H5T_class_t typeClass = H5Tget_class(type);
  if (typeClass != H5T_INTEGER && typeClass != H5T_FLOAT) return {};
  const std::size_t size = H5Tget_size(type);
  const H5T_sign_t sign = typeClass == H5T_INTEGER ? H5Tget_sign(type) : H5T_SGN_ERROR;
  const hid_t native = nativeOf(typeClass, size, sign);
  // H5Tequal gives a negative value on failure, so only a positive answer passes; a type that
  // cannot be compared goes on to be described.
  if (native >= 0 && H5Tequal(type, native) > 0) return {};
  std::string text = typeText(type);
  const H5T_order_t order = H5Tget_order(type);
  // This must come before the order is compared, because there is no native type to ask. The size
  // and class are then the whole message, as in "3-byte integers".
  if (native < 0) return text;
  if (order != H5Tget_order(native)) return text + " of " + orderText(order) + " byte order";
  // The same class, size and order as the native type: name the properties that differ.
  std::string differences;
  // Adds one difference to the list and nothing when the values agree. A stored precision of 31
  // against 32 gives "precision 31, not 32".
  const auto compare = [&](const char* property, long long stored, long long own) {
    if (stored == own) return;
    differences += (differences.empty() ? "" : ", ") + std::string(property) + " " + std::to_string(stored) +
                   ", not " + std::to_string(own);
  };
  compare("precision", static_cast<long long>(H5Tget_precision(type)), static_cast<long long>(H5Tget_precision(native)));
  compare("offset", H5Tget_offset(type), H5Tget_offset(native));
  if (typeClass == H5T_FLOAT) {
    // H5Tget_fields fills sign position, exponent position, exponent size, mantissa position and
    // mantissa size in that order, and names must keep it. A 4-byte IEEE float gives 31, 23, 8, 0,
    // 23.
    std::size_t stored[5] = {}, own[5] = {};
    H5Tget_fields(type, &stored[0], &stored[1], &stored[2], &stored[3], &stored[4]);
    H5Tget_fields(native, &own[0], &own[1], &own[2], &own[3], &own[4]);
    const char* names[5] = {"sign bit", "exponent from bit", "exponent bits", "mantissa from bit", "mantissa bits"};
    for (int k = 0; k < 5; ++k) compare(names[k], static_cast<long long>(stored[k]), static_cast<long long>(own[k]));
    compare("exponent bias", static_cast<long long>(H5Tget_ebias(type)), static_cast<long long>(H5Tget_ebias(native)));
    compare("normalization", H5Tget_norm(type), H5Tget_norm(native));
    compare("inner padding", H5Tget_inpad(type), H5Tget_inpad(native));
  }
  H5T_pad_t storedPad[2] = {}, ownPad[2] = {};
  H5Tget_pad(type, &storedPad[0], &storedPad[1]);
  H5Tget_pad(native, &ownPad[0], &ownPad[1]);
  compare("low padding", storedPad[0], ownPad[0]);
  compare("high padding", storedPad[1], ownPad[1]);
  // The types may be unequal although none of the compared properties differ; the brackets are
  // then left out.
  return text + " of a layout of their own" + (differences.empty() ? "" : " (" + differences + ")");
}

// The code is the position in the array: 0 for 32-bit integers, 1 for floats, 2 for doubles, and
// -1 for a type that equals none of them, a byte-swapped double included. Reordering the array
// would change the meaning of the codes.
std::int32_t digestCode(hid_t type) {
  static const std::array<hid_t, 3> written = {H5T_NATIVE_INT32, H5T_NATIVE_FLOAT, H5T_NATIVE_DOUBLE};
  for (std::size_t code = 0; code < written.size(); ++code)
    if (H5Tequal(type, written[code]) > 0) return static_cast<std::int32_t>(code);
  return -1;
}

}  // namespace h5io::detail
