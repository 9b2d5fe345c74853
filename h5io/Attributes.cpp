/*
 * Reads and writes single-value attributes on the object at a path in an open HDF5 file. The
 * public functions open the object, go through the helpers in detail, and turn a failed step into
 * an exception naming the file and path:name. Doubles are overwritten in place and carry a cover
 * that is renewed on writing and checked on reading, while counts and texts replace the whole
 * attribute. Where a flush is asked for, it comes last, so it includes the new value.
 */
#include "h5io/Attributes.h"

#include "h5io/Exceptions.h"
#include "h5io/Internal.h"
#include "h5io/QuietErrors.h"

namespace h5io {

namespace detail {

// An existing attribute keeps its stored type, and HDF5 converts the double to it. The cover is
// renewed only after the value was written, so a false result can also mean that the value went in
// but its cover did not.
bool putDoubleAttribute(hid_t object, const std::string& name, double value) {
  const htri_t present = H5Aexists(object, name.c_str());
  if (present < 0) return false;
  Handle attribute;
  if (present > 0) {
    attribute = Handle(H5Aopen(object, name.c_str(), H5P_DEFAULT));
    // H5Awrite takes as many elements from memory as the attribute holds. With 3 elements it would
    // read two doubles past value, so any count but 1 is refused.
    const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
    if (!space.valid() || selectedCount(space.id()) != 1) return false;
  } else {
    const Handle space(H5Screate(H5S_SCALAR));
    attribute = Handle(H5Acreate2(object, name.c_str(), H5T_NATIVE_DOUBLE, space.id(),
                                  H5P_DEFAULT, H5P_DEFAULT));
  }
  return attribute.valid() && H5Awrite(attribute.id(), H5T_NATIVE_DOUBLE, &value) >= 0 &&
         coverAttribute(object, name, value);
}

// An HDF5 attribute's type is fixed at creation, so changing it means deleting and creating anew.
// The type describes both the stored value and the memory behind value, which must match it.
bool replaceScalarAttribute(hid_t object, const std::string& name, hid_t type, const void* value) {
  const htri_t present = H5Aexists(object, name.c_str());
  if (present < 0 || (present > 0 && H5Adelete(object, name.c_str()) < 0)) return false;
  const Handle space(H5Screate(H5S_SCALAR));
  const Handle attribute(H5Acreate2(object, name.c_str(), type, space.id(), H5P_DEFAULT, H5P_DEFAULT));
  return attribute.valid() && H5Awrite(attribute.id(), type, value) >= 0;
}

// Replaces the attribute of that name of the object at path (whatever its type) by a scalar of
// the type holding the value; false on failure.
bool replaceScalarAttribute(const File& file, const std::string& path, const std::string& name, hid_t type,
                            const void* value) {
  const Handle object(H5Oopen(file.id(), path.c_str(), H5P_DEFAULT));
  return object.valid() && replaceScalarAttribute(object.id(), name, type, value);
}


}  // namespace detail

double readAttribute(const File& file, const std::string& path, const std::string& name) {
  QuietErrors quiet;
  const Handle object(H5Oopen(file.id(), path.c_str(), H5P_DEFAULT));
  // An invalid id is handed down the chain, so the one check of space below covers a missing
  // object and a missing attribute alike.
  const Handle attribute(object.valid() ? H5Aopen(object.id(), name.c_str(), H5P_DEFAULT) : H5I_INVALID_HID);
  const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
  double value = 0.0;
  // Only a single value fits the result.
  if (!space.valid() || detail::selectedCount(space.id()) != 1 ||
      H5Aread(attribute.id(), H5T_NATIVE_DOUBLE, &value) < 0)
    throw AccessAttributeFailed(file.getName(), detail::attributePath(path, name));
  detail::checkCover(object.id(), file, path, name, value);
  return value;
}

void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    double value) {
  QuietErrors quiet;
  const Handle object(H5Oopen(file.id(), path.c_str(), H5P_DEFAULT));
  if (!object.valid() || !detail::putDoubleAttribute(object.id(), name, value) ||
      !detail::flushFile(file))
    throw WriteAttributeFailed(file.getName(), detail::attributePath(path, name));
}

void writeAttribute(const File& file, const std::string& path, const std::string& name,
                    std::uint32_t value, Flush flush) {
  QuietErrors quiet;
  // The flush runs only if the replacement succeeded and Flush::now was passed.
  if (!detail::replaceScalarAttribute(file, path, name, H5T_NATIVE_UINT32, &value) ||
      (flush == Flush::now && !detail::flushFile(file)))
    throw WriteAttributeFailed(file.getName(), detail::attributePath(path, name));
}

void writeTextAttribute(const File& file, const std::string& path, const std::string& name,
                        const std::string& text, Flush flush) {
  QuietErrors quiet;
  const Handle type = detail::variableStringType();
  // An element of a variable-length string type is a char pointer, so the write gets the address
  // of this pointer. The text ends at its first zero byte.
  const char* value = text.c_str();
  if (!detail::replaceScalarAttribute(file, path, name, type.id(), &value) ||
      (flush == Flush::now && !detail::flushFile(file)))
    throw WriteAttributeFailed(file.getName(), detail::attributePath(path, name));
}

std::optional<std::string> readTextAttribute(const File& file, const std::string& path,
                                             const std::string& name) {
  QuietErrors quiet;
  const Handle object(H5Oopen(file.id(), path.c_str(), H5P_DEFAULT));
  // A missing object counts as -1, not 0, so it ends in the exception below, while a missing
  // attribute gives an empty result.
  const htri_t present = object.valid() ? H5Aexists(object.id(), name.c_str()) : -1;
  if (present == 0) return std::nullopt;
  const Handle attribute(present > 0 ? H5Aopen(object.id(), name.c_str(), H5P_DEFAULT) : H5I_INVALID_HID);
  const Handle stored(attribute.valid() ? H5Aget_type(attribute.id()) : H5I_INVALID_HID);
  const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
  // A fixed-length string is refused too, because the read below expects HDF5 to deliver a
  // pointer.
  if (!stored.valid() || !space.valid() || H5Tget_class(stored.id()) != H5T_STRING ||
      H5Tis_variable_str(stored.id()) <= 0 || detail::selectedCount(space.id()) != 1)
    throw AccessAttributeFailed(file.getName(), detail::attributePath(path, name));
  const Handle type = detail::variableStringType();
  char* value = nullptr;
  if (H5Aread(attribute.id(), type.id(), &value) < 0)
    throw AccessAttributeFailed(file.getName(), detail::attributePath(path, name));
  // A null pointer from HDF5 becomes an empty text.
  std::string text = value != nullptr ? value : "";
  // HDF5 allocated the characters, so its own function frees them, after the copy was made.
  H5free_memory(value);
  return text;
}

}  // namespace h5io
