// api::ICommandFileReader: typed access by path to one JSON document (a command file, a
// simulation or results configuration, or the configuration text stored in an HDF5 file).
//
// A path is a text of keys joined by "/" ("SIMULATION/TIME/end"); array elements are reached by
// the indexed forms (path, index, sub-key), shown in messages as "path[i]/key". A value that is
// null, an empty object or an empty array counts as absent. Getters never throw for an absent or
// mistyped entry:
//   - found-flag forms set the flag, and for an absent entry write " -> path <...> not found."
//     on the error stream; they return the "missing" value for an absent or mistyped entry
//     (false, -2147483648, quiet NaN, empty text, empty list, size 0);
//   - default forms are silent and return the default instead.
// A walk that continues below a text, number, boolean or non-empty array raises the JSON
// library's type error. Implemented by dataio::JSONReader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace api {

class ICommandFileReader {
public:
  virtual ~ICommandFileReader() = default;

  // The file the document was read from; empty when the text itself was given.
  virtual std::string getFileName() const = 0;
  // The whole document as compact JSON text.
  virtual std::string dump() const = 0;
  // True when every path is found (checked in order); an empty list gives false. Silent.
  virtual bool existAll(const std::vector<std::string>& paths) const = 0;
  virtual std::string indexedPath(const std::string& path, std::int32_t index,
                                  const std::string& key) const = 0;
  virtual std::string indexedPath(const std::string& path, std::int32_t i, const std::string& key1,
                                  std::int32_t j, const std::string& key2) const = 0;
  // Names of the members of the object at path whose values are objects, in key order.
  virtual std::vector<std::string> getObjectMemberNames(const std::string& path) const = 0;

  virtual bool getBool(const std::string& path, bool& found) const = 0;
  // The default is taken by const reference so that a bool variable passed as second argument
  // picks the found-flag form unambiguously.
  virtual bool getBool(const std::string& path, const bool& defaultValue) const = 0;
  virtual std::int32_t getInt(const std::string& path, bool& found) const = 0;
  virtual std::int32_t getInt(const std::string& path, std::int32_t defaultValue) const = 0;
  virtual std::vector<std::int32_t> getIntVector(const std::string& path, bool& found) const = 0;
  virtual std::vector<std::int32_t> getIntVector(const std::string& path,
                                                 const std::vector<std::int32_t>& defaultValue) const = 0;
  virtual std::vector<std::int32_t> getIntVector(const std::string& path, std::int32_t index,
                                                 const std::string& key, bool& found) const = 0;
  virtual double getDouble(const std::string& path, bool& found) const = 0;
  virtual double getDouble(const std::string& path, double defaultValue) const = 0;
  virtual std::vector<double> getDoubleVector(const std::string& path, bool& found) const = 0;
  virtual std::vector<double> getDoubleVector(const std::string& path,
                                              const std::vector<double>& defaultValue) const = 0;
  virtual std::string getString(const std::string& path, bool& found) const = 0;
  virtual std::string getString(const std::string& path, const std::string& defaultValue) const = 0;
  virtual std::vector<std::string> getStringVector(const std::string& path, bool& found) const = 0;
  virtual std::vector<std::string> getStringVector(
      const std::string& path, const std::vector<std::string>& defaultValue) const = 0;

  virtual std::int32_t getArraySize(const std::string& path, bool& found) const = 0;
  virtual std::int32_t getArraySize(const std::string& path) const = 0;
  virtual std::int32_t getArraySize(const std::string& path, std::int32_t index,
                                    const std::string& key, bool& found) const = 0;
  virtual std::int32_t getArraySize(const std::string& path, std::int32_t index,
                                    const std::string& key) const = 0;

  virtual std::int32_t getInt(const std::string& path, std::int32_t index, const std::string& key,
                              bool& found) const = 0;
  virtual std::int32_t getInt(const std::string& path, std::int32_t index, const std::string& key,
                              std::int32_t defaultValue) const = 0;
  virtual double getDouble(const std::string& path, std::int32_t index, const std::string& key,
                           bool& found) const = 0;
  virtual double getDouble(const std::string& path, std::int32_t index, const std::string& key,
                           double defaultValue) const = 0;
  virtual double getDouble(const std::string& path, std::int32_t i, const std::string& key1,
                           std::int32_t j, const std::string& key2, bool& found) const = 0;
  virtual double getDouble(const std::string& path, std::int32_t i, const std::string& key1,
                           std::int32_t j, const std::string& key2, double defaultValue) const = 0;
  virtual std::string getString(const std::string& path, std::int32_t index, const std::string& key,
                                bool& found) const = 0;
  virtual std::string getString(const std::string& path, std::int32_t index, const std::string& key,
                                const std::string& defaultValue) const = 0;
  virtual std::string getString(const std::string& path, std::int32_t i, const std::string& key1,
                                std::int32_t j, const std::string& key2, bool& found) const = 0;
  virtual std::string getString(const std::string& path, std::int32_t i, const std::string& key1,
                                std::int32_t j, const std::string& key2,
                                const std::string& defaultValue) const = 0;
  virtual std::vector<double> getDoubleVector(const std::string& path, std::int32_t index,
                                              const std::string& key, bool& found) const = 0;
  virtual std::vector<double> getDoubleVector(const std::string& path, std::int32_t index,
                                              const std::string& key,
                                              const std::vector<double>& defaultValue) const = 0;
};

}  // namespace api
