/*
 * Moves text between memory and HDF5 string datasets. The public functions are thin fronts for
 * readTexts and writeTexts, whose single flag chooses between one string and a one-dimensional
 * list. Reading checks the class and shape first, then takes one of two paths, since the library
 * allocates variable-length strings itself while fixed-length ones fill a flat buffer. Writing
 * opens a dataset of matching shape or creates one, hands the library pointers into the caller's
 * strings, and flushes last if asked.
 */
#include "h5io/Strings.h"

#include "h5io/Exceptions.h"
#include "h5io/Internal.h"
#include "h5io/QuietErrors.h"

namespace h5io {

namespace {

// Frees the strings the library allocated for a read of variable-length strings.
struct ReclaimStrings {
  // The ids and the vector are borrowed, so the handles and the vector must outlive this object.
  hid_t type;
  hid_t space;
  std::vector<char*>& strings;
  ~ReclaimStrings() {
#if H5_VERSION_GE(1, 12, 0)
    H5Treclaim(type, space, H5P_DEFAULT, strings.data());
#else
    H5Dvlen_reclaim(type, space, H5P_DEFAULT, strings.data());
#endif
  }
};

// Fixed-length strings end at the first NUL; space-padded ones also lose the trailing blanks.
std::string fixedLengthText(const char* begin, std::size_t size, bool spacePadded) {
  // The size is passed because a string that fills its element has no NUL. Four bytes "ab", NUL,
  // "c" give "ab", while "abcd" stays whole.
  std::string text(begin, size);
  text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
  // For "ab" and two blanks the last other character is at 1, so erasing starts at 2. For blanks
  // alone the search gives npos, and adding 1 wraps to 0, which empties the text.
  if (spacePadded) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// All strings of a dataset in storage order; ReadFailed (path) unless the dataset holds strings
// and its rank is accepted.
std::vector<std::string> readTexts(const File& file, const std::string& path, bool single) {
  // Declared before the handles, so it is destroyed after them and closing them is still silent.
  QuietErrors quiet;
  const Handle dataset(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
  const Handle type(dataset.valid() ? H5Dget_type(dataset.id()) : H5I_INVALID_HID);
  const Handle space(dataset.valid() ? H5Dget_space(dataset.id()) : H5I_INVALID_HID);
  if (!type.valid() || !space.valid() || H5Tget_class(type.id()) != H5T_STRING)
    throw ReadFailed(file.getName(), path);
  const std::int64_t count = detail::selectedCount(space.id());
  const int rank = H5Sget_simple_extent_ndims(space.id());
  // A single string may have any rank as long as it is one element, so a list of length one also
  // passes. This check also gives readString an element for its front().
  if (single ? count != 1 : rank != 1) throw ReadFailed(file.getName(), path);

  std::vector<std::string> texts;
  if (count == 0) return texts;
  if (H5Tis_variable_str(type.id()) > 0) {
    std::vector<char*> strings(static_cast<std::size_t>(count), nullptr);
    if (H5Dread(dataset.id(), type.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, strings.data()) < 0)
      throw ReadFailed(file.getName(), path);
    // Built once the read has succeeded, and declared after type and space, so it frees the
    // strings before those handles close, also when copying a string throws.
    ReclaimStrings reclaim{type.id(), space.id(), strings};
    // A null pointer, as the library gives for a string that was never written, becomes an empty
    // string.
    for (const char* text : strings) texts.emplace_back(text ? text : "");
  } else {
    const std::size_t size = H5Tget_size(type.id());
    const bool spacePadded = H5Tget_strpad(type.id()) == H5T_STR_SPACEPAD;
    std::vector<char> buffer(size * static_cast<std::size_t>(count));
    if (size == 0 ||
        H5Dread(dataset.id(), type.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer.data()) < 0)
      throw ReadFailed(file.getName(), path);
    // The elements lie back to back without separators: with a size of 8, string 2 starts at byte
    // 16.
    for (std::int64_t i = 0; i < count; ++i)
      texts.push_back(fixedLengthText(buffer.data() + i * size, size, spacePadded));
  }
  return texts;
}

// Writes the strings as a scalar (single) or one-dimensional dataset of variable-length strings,
// reusing an existing string dataset of the same shape; then flushes as asked. WriteFailed (path).
void writeTexts(const File& file, const std::string& path, const std::vector<std::string>& texts,
                bool single, Flush flush) {
  QuietErrors quiet;
  const Handle type = detail::variableStringType();
  const hsize_t count = texts.size();
  Handle dataset;
  if (exists(file, path)) {
    dataset = Handle(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
    const Handle storedType(dataset.valid() ? H5Dget_type(dataset.id()) : H5I_INVALID_HID);
    const Handle space(dataset.valid() ? H5Dget_space(dataset.id()) : H5I_INVALID_HID);
    if (!storedType.valid() || !space.valid() || H5Tget_class(storedType.id()) != H5T_STRING)
      throw WriteFailed(file.getName(), path);
    hsize_t stored = 0;
    const int rank = H5Sget_simple_extent_ndims(space.id());
    // A single string must be a scalar here, which is stricter than the read: a one-element list
    // can be read by readString but is refused by writeString.
    const bool sameShape = single ? rank == 0
                                  : rank == 1 && H5Sget_simple_extent_dims(space.id(), &stored, nullptr) == 1 &&
                                        stored == count;
    if (!sameShape) throw WriteFailed(file.getName(), path);
  } else {
    // Without a maximum extent the list is fixed at its first length, which is why another count
    // cannot reuse the dataset.
    const Handle space(single ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &count, nullptr));
    const Handle links = detail::groupCreatingLinks();
    dataset = Handle(H5Dcreate2(file.id(), path.c_str(), type.id(), space.id(), links.id(),
                                H5P_DEFAULT, H5P_DEFAULT));
  }
  // These point into texts, which must stay unchanged until H5Dwrite returns.
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  // The tests run in order, so the flush happens only after a successful write. An empty list has
  // nothing to write: its dataset exists with zero elements.
  if (!dataset.valid() ||
      (count > 0 &&
       H5Dwrite(dataset.id(), type.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, pointers.data()) < 0) ||
      (flush == Flush::now && !detail::flushFile(file)))
    throw WriteFailed(file.getName(), path);
}

}  // namespace

std::string readString(const File& file, const std::string& path) {
  return readTexts(file, path, true).front();
}

std::vector<std::string> readStrings(const File& file, const std::string& path) {
  return readTexts(file, path, false);
}

void writeString(const File& file, const std::string& path, const std::string& text, Flush flush) {
  writeTexts(file, path, {text}, true, flush);
}

void writeStrings(const File& file, const std::string& path,
                  const std::vector<std::string>& texts) {
  writeTexts(file, path, texts, false, Flush::now);
}

}  // namespace h5io
