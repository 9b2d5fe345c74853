/*
 * Answers typed queries on one JSON document that is parsed once in the constructor and only read
 * afterwards. Each getter resolves its path with walk(), which yields a pointer into the document
 * or nullptr for an absent entry, and passes it to withFlag() or withDefault(). These two consult
 * Kind<T> for the accepted JSON type, the conversion and the value that stands for "missing".
 * Array sizes and raw JSON copies use the same walk but have their own small helpers.
 */
#include "dataio/JSONReader.h"

#include "KorvException.h"
#include "ReadDocument.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace dataio {

using nlohmann::json;

namespace {

// Null, {} and [] count as absent.
bool absent(const json& value) {
  // Only empty containers are absent: false, 0 and an empty text are values like others.
  return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// A key on a value without members: the JSON library raises its own type error for it.
void raiseKeyOnNonObject(const json& value, const std::string& key) {
  // A fresh value of the same type is enough to provoke the error and leaves the const document
  // alone. It must not be null, since the library would turn a null into an object here instead of
  // raising; the callers sort null out beforehand.
  json probe(value.type());
  probe[key];
}

// Member key of an object, or nullptr when it is missing or absent.
const json* member(const json& object, const std::string& key) {
  if (!object.is_object()) raiseKeyOnNonObject(object, key);
  const auto it = object.find(key);
  return it == object.end() || absent(*it) ? nullptr : &*it;
}

// Member key of element index of an array, or nullptr. A negative index reaches the library's
// element access, which raises its out-of-range error.
const json* elementMember(const json* array, std::int32_t index, const std::string& key) {
  // A null array pointer is accepted so that calls can be chained: a failed walk to the array
  // simply stays "not found".
  if (!array || !array->is_array() || index >= static_cast<std::int32_t>(array->size()))
    return nullptr;
  const json& element = array->at(static_cast<std::size_t>(index));
  // A null or empty element is absent, whereas a number or text as element reaches member() and
  // raises the type error.
  return absent(element) ? nullptr : member(element, key);
}

void printNotFound(const std::string& shownPath) {
  std::cerr << " -> path <" << shownPath << "> not found." << std::endl;
}

// Any JSON number as a 32-bit integer: floating values truncated toward zero, values outside
// the range clamped to it.
std::int32_t toInt32(const json& number) {
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  // The unsigned test has to come first, because the library's is_number_integer() is also true
  // for unsigned numbers, and a huge one read as int64 would turn negative and be clamped to the
  // wrong end. 3000000000 gives 2147483647.
  if (number.is_number_unsigned())
    return static_cast<std::int32_t>(std::min<std::uint64_t>(number.get<std::uint64_t>(), high));
  if (number.is_number_integer())
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(number.get<std::int64_t>(), low, high));
  // Clamping precedes the cast because converting an out-of-range double to an integer is
  // undefined. -2.9 gives -2 and 1e12 gives 2147483647.
  return static_cast<std::int32_t>(std::clamp(number.get<double>(), low, high));
}

// What each getter accepts, how it converts, and its missing value.
template <typename T> struct Kind;

template <> struct Kind<bool> {
  // Numbers are not taken for booleans: 1 counts as mistyped.
  static bool accepts(const json& v) { return v.is_boolean(); }
  static bool convert(const json& v) { return v.get<bool>(); }
  static bool missing() { return false; }
};
template <> struct Kind<std::int32_t> {
  static bool accepts(const json& v) { return v.is_number(); }
  static std::int32_t convert(const json& v) { return toInt32(v); }
  static std::int32_t missing() { return std::numeric_limits<std::int32_t>::min(); }
};
template <> struct Kind<double> {
  // Integers are accepted too, so 5 reads as 5.0.
  static bool accepts(const json& v) { return v.is_number(); }
  static double convert(const json& v) { return v.get<double>(); }
  static double missing() { return std::numeric_limits<double>::quiet_NaN(); }
};
template <> struct Kind<std::string> {
  static bool accepts(const json& v) { return v.is_string(); }
  static std::string convert(const json& v) { return v.get<std::string>(); }
  static std::string missing() { return {}; }
};
// Lists convert element by element; an element of the wrong kind raises the library's error.
template <typename E> struct Kind<std::vector<E>> {
  // Only the container is tested here. The elements are judged during conversion, so a bad element
  // raises an error where a bad container quietly gives the missing value or the default.
  static bool accepts(const json& v) { return v.is_array(); }
  static std::vector<E> convert(const json& v) {
    std::vector<E> list;
    for (const json& element : v) list.push_back(element.get<E>());
    return list;
  }
  static std::vector<E> missing() { return {}; }
};
// Integer lists follow the same rules as a single integer: [1.9, 3000000000] gives 1 and
// 2147483647. The specialisation has to stand before the first use of this conversion.
template <> std::vector<std::int32_t> Kind<std::vector<std::int32_t>>::convert(const json& v) {
  std::vector<std::int32_t> list;
  for (const json& element : v)
    list.push_back(element.is_number() ? toInt32(element) : element.get<std::int32_t>());
  return list;
}

template <typename T>
T withFlag(const json* value, bool& found, const std::string& shownPath) {
  // The flag reports presence, not type. For the text "12", getDouble() sets found to true, prints
  // nothing and returns NaN, so a caller that needs a number must check the value as well.
  found = value != nullptr;
  if (!found) printNotFound(shownPath);
  return found && Kind<T>::accepts(*value) ? Kind<T>::convert(*value) : Kind<T>::missing();
}

template <typename T>
T withDefault(const json* value, const T& defaultValue) {
  // An absent and a mistyped entry look the same to the caller: both give the default.
  return value && Kind<T>::accepts(*value) ? Kind<T>::convert(*value) : defaultValue;
}

// Hands out an independent copy, so the caller may change it without touching the document; an
// absent entry gives JSON null.
json copyOf(const json* value, bool& found) {
  found = value != nullptr;
  return found ? *value : json();
}

// A value that is no array has size 0, so a caller can loop up to the size without asking for the
// type first.
std::int32_t arraySize(const json* value) {
  return value && value->is_array() ? static_cast<std::int32_t>(value->size()) : 0;
}

}  // namespace

// The argument is tried as JSON text first and as a file name second, so a name that happens to be
// valid JSON, such as 123, is taken as the document itself. Only the second route sets fileName_.
JSONReader::JSONReader(const std::string& text) {
  try {
    std::istringstream in(text);
    document_ = jsv::parseDocument<json>(in, "JSON text");
    // Leaves fileName_ empty, which is how getFileName() tells text from a file.
    return;
  } catch (const jsv::RepeatedKeyException& failure) {
    // A repeated key means that the argument was JSON after all, so it is reported at once instead
    // of being looked up as a file name.
    korv::fail(std::string("the JSON text is not valid: ") + failure.reason());
  } catch (const jsv::CannotValidateException&) {
    // Not JSON text: the argument names a file.
  }
  fileName_ = text;
  std::error_code ignored;
  std::ifstream file(text);
  // Some platforms open a directory as a stream without complaint, hence the separate test. The
  // error_code overload keeps a text that is no usable path from throwing a filesystem exception
  // here.
  if (!file || std::filesystem::is_directory(text, ignored))
    korv::fail("input file <" + text + "> not found.");
  try {
    document_ = jsv::parseDocument<json>(file, "input file <" + text + ">");
  } catch (const jsv::CannotValidateException& failure) {
    korv::fail("input file <" + text + "> is not valid JSON: " + failure.reason());
  }
}

// Follows the keys one by one without copying; the pointer stays valid as long as the document is
// unchanged. An empty path has no keys and gives the whole document, even an empty one.
// "SIMULATION/TIME/end" takes three steps and stops with nullptr at the first key that is missing
// or absent.
const json* JSONReader::walk(const std::string& path) const {
  const json* current = &document_;
  std::istringstream keys(path);
  std::string key;
  while (std::getline(keys, key, '/')) {
    // Only the root can be null here, as member() returns no null values.
    if (current->is_null()) return nullptr;
    current = member(*current, key);
    if (!current) return nullptr;
  }
  return current;
}

const json* JSONReader::walk(const std::string& path, std::int32_t index,
                             const std::string& key) const {
  return elementMember(walk(path), index, key);
}

const json* JSONReader::walk(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2) const {
  // The inner walk yields the second array or nullptr, and elementMember() handles both.
  return elementMember(walk(path, i, key1), j, key2);
}

std::string JSONReader::getFileName() const { return fileName_; }

// The library keeps object members sorted by key, so their order can differ from that in the
// source text.
std::string JSONReader::dump() const { return document_.dump(); }

bool JSONReader::existAll(const std::vector<std::string>& paths) const {
  if (paths.empty()) return false;
  // Presence is all that counts, so a mistyped value passes. A path that continues below a number
  // or text raises the type error rather than giving false.
  return std::all_of(paths.begin(), paths.end(),
                     [this](const std::string& path) { return walk(path) != nullptr; });
}

std::string JSONReader::indexedPath(const std::string& path, std::int32_t index,
                                    const std::string& key) const {
  // The result, such as "a[2]/b", is for messages only: walk() would take "a[2]" as a plain key
  // and not as an index.
  return path + "[" + std::to_string(index) + "]/" + key;
}

std::string JSONReader::indexedPath(const std::string& path, std::int32_t i,
                                    const std::string& key1, std::int32_t j,
                                    const std::string& key2) const {
  // Nesting the one-index form gives "a[2]/b[0]/c".
  return indexedPath(indexedPath(path, i, key1), j, key2);
}

std::vector<std::string> JSONReader::getObjectMemberNames(const std::string& path) const {
  std::vector<std::string> names;
  const json* value = walk(path);
  if (!value) return names;
  // Iterating an array hands out elements without keys: an object among them makes key() raise
  // the library's invalid-iterator error.
  for (auto it = value->begin(); it != value->end(); ++it)
    if (it->is_object()) names.push_back(it.key());
  return names;
}

bool JSONReader::getBool(const std::string& path, bool& found) const {
  // The path is passed a second time as the text for the message; the indexed getters pass
  // indexedPath() instead.
  return withFlag<bool>(walk(path), found, path);
}
bool JSONReader::getBool(const std::string& path, const bool& defaultValue) const {
  // The type to read follows from the default's own type, here bool.
  return withDefault(walk(path), defaultValue);
}
std::int32_t JSONReader::getInt(const std::string& path, bool& found) const {
  return withFlag<std::int32_t>(walk(path), found, path);
}
std::int32_t JSONReader::getInt(const std::string& path, std::int32_t defaultValue) const {
  return withDefault(walk(path), defaultValue);
}
std::vector<std::int32_t> JSONReader::getIntVector(const std::string& path, bool& found) const {
  return withFlag<std::vector<std::int32_t>>(walk(path), found, path);
}
std::vector<std::int32_t> JSONReader::getIntVector(
    const std::string& path, const std::vector<std::int32_t>& defaultValue) const {
  return withDefault(walk(path), defaultValue);
}
std::vector<std::int32_t> JSONReader::getIntVector(const std::string& path, std::int32_t index,
                                                   const std::string& key, bool& found) const {
  return withFlag<std::vector<std::int32_t>>(walk(path, index, key), found,
                                             indexedPath(path, index, key));
}
double JSONReader::getDouble(const std::string& path, bool& found) const {
  return withFlag<double>(walk(path), found, path);
}
double JSONReader::getDouble(const std::string& path, double defaultValue) const {
  return withDefault(walk(path), defaultValue);
}
std::vector<double> JSONReader::getDoubleVector(const std::string& path, bool& found) const {
  return withFlag<std::vector<double>>(walk(path), found, path);
}
std::vector<double> JSONReader::getDoubleVector(const std::string& path,
                                                const std::vector<double>& defaultValue) const {
  return withDefault(walk(path), defaultValue);
}
std::string JSONReader::getString(const std::string& path, bool& found) const {
  return withFlag<std::string>(walk(path), found, path);
}
std::string JSONReader::getString(const std::string& path, const std::string& defaultValue) const {
  return withDefault(walk(path), defaultValue);
}
std::vector<std::string> JSONReader::getStringVector(const std::string& path, bool& found) const {
  return withFlag<std::vector<std::string>>(walk(path), found, path);
}
std::vector<std::string> JSONReader::getStringVector(
    const std::string& path, const std::vector<std::string>& defaultValue) const {
  return withDefault(walk(path), defaultValue);
}

// Does not go through withFlag(), since an array of any element type has a size. A text at the
// path gives found = true with size 0, while an empty array counts as absent and is reported.
std::int32_t JSONReader::getArraySize(const std::string& path, bool& found) const {
  const json* value = walk(path);
  found = value != nullptr;
  if (!found) printNotFound(path);
  return arraySize(value);
}
std::int32_t JSONReader::getArraySize(const std::string& path) const {
  return arraySize(walk(path));
}
// Measures an array nested in an array element: ("a", 2, "b") gives the size of b in the third
// element of a.
std::int32_t JSONReader::getArraySize(const std::string& path, std::int32_t index,
                                      const std::string& key, bool& found) const {
  const json* value = walk(path, index, key);
  found = value != nullptr;
  if (!found) printNotFound(indexedPath(path, index, key));
  return arraySize(value);
}
std::int32_t JSONReader::getArraySize(const std::string& path, std::int32_t index,
                                      const std::string& key) const {
  return arraySize(walk(path, index, key));
}

std::int32_t JSONReader::getInt(const std::string& path, std::int32_t index,
                                const std::string& key, bool& found) const {
  // An index at or past the end of the array counts as not found, so the message then names that
  // index.
  return withFlag<std::int32_t>(walk(path, index, key), found, indexedPath(path, index, key));
}
std::int32_t JSONReader::getInt(const std::string& path, std::int32_t index,
                                const std::string& key, std::int32_t defaultValue) const {
  return withDefault(walk(path, index, key), defaultValue);
}
double JSONReader::getDouble(const std::string& path, std::int32_t index, const std::string& key,
                             bool& found) const {
  return withFlag<double>(walk(path, index, key), found, indexedPath(path, index, key));
}
double JSONReader::getDouble(const std::string& path, std::int32_t index, const std::string& key,
                             double defaultValue) const {
  return withDefault(walk(path, index, key), defaultValue);
}
double JSONReader::getDouble(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2, bool& found) const {
  return withFlag<double>(walk(path, i, key1, j, key2), found, indexedPath(path, i, key1, j, key2));
}
double JSONReader::getDouble(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2, double defaultValue) const {
  return withDefault(walk(path, i, key1, j, key2), defaultValue);
}
std::string JSONReader::getString(const std::string& path, std::int32_t index,
                                  const std::string& key, bool& found) const {
  return withFlag<std::string>(walk(path, index, key), found, indexedPath(path, index, key));
}
std::string JSONReader::getString(const std::string& path, std::int32_t index,
                                  const std::string& key, const std::string& defaultValue) const {
  return withDefault(walk(path, index, key), defaultValue);
}
std::string JSONReader::getString(const std::string& path, std::int32_t i, const std::string& key1,
                                  std::int32_t j, const std::string& key2, bool& found) const {
  return withFlag<std::string>(walk(path, i, key1, j, key2), found,
                               indexedPath(path, i, key1, j, key2));
}
std::string JSONReader::getString(const std::string& path, std::int32_t i, const std::string& key1,
                                  std::int32_t j, const std::string& key2,
                                  const std::string& defaultValue) const {
  return withDefault(walk(path, i, key1, j, key2), defaultValue);
}
std::vector<double> JSONReader::getDoubleVector(const std::string& path, std::int32_t index,
                                                const std::string& key, bool& found) const {
  return withFlag<std::vector<double>>(walk(path, index, key), found,
                                       indexedPath(path, index, key));
}
std::vector<double> JSONReader::getDoubleVector(const std::string& path, std::int32_t index,
                                                const std::string& key,
                                                const std::vector<double>& defaultValue) const {
  return withDefault(walk(path, index, key), defaultValue);
}

// The lookUpValue() forms are silent and return the JSON value whatever its type, leaving type
// checks to the caller; the findValue() forms add the message.
json JSONReader::lookUpValue(const std::string& path, bool& found) const {
  return copyOf(walk(path), found);
}
json JSONReader::lookUpValue(const std::string& path, std::int32_t index, const std::string& key,
                             bool& found) const {
  return copyOf(walk(path, index, key), found);
}
json JSONReader::lookUpValue(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2, bool& found) const {
  return copyOf(walk(path, i, key1, j, key2), found);
}
json JSONReader::findValue(const std::string& path, bool& found) const {
  // The lookup sets found, so it has to run before the flag is tested.
  json value = lookUpValue(path, found);
  if (!found) printNotFound(path);
  return value;
}
json JSONReader::findValue(const std::string& path, std::int32_t index, const std::string& key,
                           bool& found) const {
  json value = lookUpValue(path, index, key, found);
  if (!found) printNotFound(indexedPath(path, index, key));
  return value;
}
json JSONReader::findValue(const std::string& path, std::int32_t i, const std::string& key1,
                           std::int32_t j, const std::string& key2, bool& found) const {
  // All three forms return JSON null with the flag cleared when the entry is absent; a stored null
  // looks the same.
  json value = lookUpValue(path, i, key1, j, key2, found);
  if (!found) printNotFound(indexedPath(path, i, key1, j, key2));
  return value;
}

}  // namespace dataio
