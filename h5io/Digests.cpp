// The digests of the checksummed datasets (Dataset.h): the digest of a dataset's values, its
// attribute "digest", and the covers of its one-value 64-bit float attributes (the time "t" of an
// output), each the attribute "digest of <name>": the digest of the values' digest, the
// attribute's name and its value. A value changed on its own, as a time put back after two
// outputs were exchanged, no longer fits its cover, as changed values no longer fit their digest.
// All are 16 hexadecimal digits as a fixed-length text, which the attribute's message holds
// itself (no heap object to write or damage).
#include "h5io/Internal.h"

#include "h5io/Exceptions.h"

#include <vector>

namespace h5io::detail {

korv::ContentDigest valuesDigest(std::int32_t code, const Dimensions& dimensions) {
  korv::ContentDigest digest;
  digest.add(code).add(dimensions.at(0)).add(dimensions.at(1));
  return digest;
}

namespace {

constexpr const char* digestAttribute = "digest";
const std::string coverPrefix = "digest of ";
constexpr std::size_t digestLength = 16;

// Sixteen characters without a terminator.
Handle digestType() {
  Handle type(H5Tcopy(H5T_C_S1));
  if (type.valid() && (H5Tset_size(type.id(), digestLength) < 0 || H5Tset_strpad(type.id(), H5T_STR_NULLPAD) < 0))
    return Handle();
  return type;
}

bool putText(hid_t object, const std::string& name, const std::string& text) {
  const Handle type = digestType();
  return type.valid() && text.size() == digestLength && replaceScalarAttribute(object, name, type.id(), text.data());
}

// The digits of the digest attribute of that name; none without one, an empty text for one that
// does not read as a digest (its attribute is damaged).
std::optional<std::string> readText(hid_t object, const std::string& name) {
  const htri_t present = H5Aexists(object, name.c_str());
  if (present == 0) return std::nullopt;
  const Handle attribute(present > 0 ? H5Aopen(object, name.c_str(), H5P_DEFAULT) : H5I_INVALID_HID);
  const Handle stored(attribute.valid() ? H5Aget_type(attribute.id()) : H5I_INVALID_HID);
  const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
  const Handle type = digestType();
  char text[digestLength] = {};
  if (!stored.valid() || !space.valid() || !type.valid() || H5Tget_class(stored.id()) != H5T_STRING ||
      H5Tget_size(stored.id()) != digestLength || selectedCount(space.id()) != 1 ||
      H5Aread(attribute.id(), type.id(), text) < 0)
    return std::string();
  return std::string(text, digestLength);
}

bool isCover(const std::string& name) { return name.compare(0, coverPrefix.size(), coverPrefix) == 0; }

std::string coverOf(const std::string& valuesDigest, const std::string& name, double value) {
  korv::ContentDigest digest;
  digest.addBytes(valuesDigest.data(), valuesDigest.size()).addBytes(name.data(), name.size()).add(value);
  return digest.text();
}

herr_t takeName(hid_t, const char* name, const H5A_info_t*, void* names) {
  static_cast<std::vector<std::string>*>(names)->emplace_back(name);
  return 0;
}

// The names of the object's attributes; none when they cannot be walked.
std::vector<std::string> attributeNames(hid_t object) {
  std::vector<std::string> names;
  if (H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, takeName, &names) < 0) names.clear();
  return names;
}

// The value of a one-value 64-bit float attribute; none for an attribute of another type or shape.
std::optional<double> scalarDouble(hid_t object, const std::string& name) {
  const Handle attribute(H5Aopen(object, name.c_str(), H5P_DEFAULT));
  const Handle type(attribute.valid() ? H5Aget_type(attribute.id()) : H5I_INVALID_HID);
  const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
  double value = 0.0;
  if (!type.valid() || !space.valid() || H5Tequal(type.id(), H5T_NATIVE_DOUBLE) <= 0 ||
      selectedCount(space.id()) != 1 || H5Aread(attribute.id(), H5T_NATIVE_DOUBLE, &value) < 0)
    return std::nullopt;
  return value;
}

bool dropAttribute(hid_t object, const std::string& name) {
  const htri_t present = H5Aexists(object, name.c_str());
  return present == 0 || (present > 0 && H5Adelete(object, name.c_str()) >= 0);
}

}  // namespace

bool putDigest(hid_t dataset, const korv::ContentDigest& digest) { return putDigestText(dataset, digest.text()); }

bool putDigestText(hid_t dataset, const std::string& text) {
  if (!putText(dataset, digestAttribute, text)) return false;
  // The covers follow the new values: the attributes stay what they were.
  for (const std::string& name : attributeNames(dataset)) {
    if (name == digestAttribute || isCover(name)) continue;
    if (const std::optional<double> value = scalarDouble(dataset, name))
      if (!putText(dataset, coverPrefix + name, coverOf(text, name, *value))) return false;
  }
  return true;
}

bool dropDigest(hid_t dataset) {
  if (!dropAttribute(dataset, digestAttribute)) return false;
  for (const std::string& name : attributeNames(dataset))
    if (isCover(name) && !dropAttribute(dataset, name)) return false;
  return true;
}

std::optional<std::string> storedDigest(hid_t dataset, const File& file, const std::string& path) {
  const std::optional<std::string> text = readText(dataset, digestAttribute);
  if (text && text->empty()) throw ChecksumMismatch(holdingFile(dataset, file), path);
  return text;
}

bool coverAttribute(hid_t object, const std::string& name, double value) {
  const std::optional<std::string> values = readText(object, digestAttribute);
  if (values && !values->empty()) return putText(object, coverPrefix + name, coverOf(*values, name, value));
  return dropAttribute(object, coverPrefix + name);
}

void checkCover(hid_t object, const File& file, const std::string& path, const std::string& name, double value) {
  const std::optional<std::string> cover = readText(object, coverPrefix + name);
  if (!cover) return;
  const std::optional<std::string> values = readText(object, digestAttribute);
  if (cover->empty() || !values || values->empty() || *cover != coverOf(*values, name, value))
    throw DamagedData(holdingFile(object, file), path,
                      "holds in its attribute '" + name + "' another value than it was written with");
}

}  // namespace h5io::detail
