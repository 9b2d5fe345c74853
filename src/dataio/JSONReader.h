// dataio::JSONReader: the command-file reader of the version-4 programs (see
// ICommandFileReader.h for the path rules and the missing values).
//
// Built from one text: the text itself when it parses as JSON (then getFileName() is empty),
// otherwise the name of a file whose content is parsed. A file that cannot be opened fails with
// KorvException reporting "input file <name> not found.", a file that is no valid JSON, or whose
// objects give a key twice, with "input file <name> is not valid JSON: " and the reason (the
// reading of every program's JSON, jsv::parseDocument). The document never changes after
// construction.
#pragma once

#include "dataio/ICommandFileReader.h"

#include <nlohmann/json.hpp>

namespace dataio {

class JSONReader : public api::ICommandFileReader {
public:
  explicit JSONReader(const std::string& text);

  std::string getFileName() const override;
  std::string dump() const override;
  bool existAll(const std::vector<std::string>& paths) const override;
  std::string indexedPath(const std::string& path, std::int32_t index,
                          const std::string& key) const override;
  std::string indexedPath(const std::string& path, std::int32_t i, const std::string& key1,
                          std::int32_t j, const std::string& key2) const override;
  std::vector<std::string> getObjectMemberNames(const std::string& path) const override;

  bool getBool(const std::string& path, bool& found) const override;
  bool getBool(const std::string& path, const bool& defaultValue) const override;
  std::int32_t getInt(const std::string& path, bool& found) const override;
  std::int32_t getInt(const std::string& path, std::int32_t defaultValue) const override;
  std::vector<std::int32_t> getIntVector(const std::string& path, bool& found) const override;
  std::vector<std::int32_t> getIntVector(const std::string& path,
                                         const std::vector<std::int32_t>& defaultValue) const override;
  std::vector<std::int32_t> getIntVector(const std::string& path, std::int32_t index,
                                         const std::string& key, bool& found) const override;
  double getDouble(const std::string& path, bool& found) const override;
  double getDouble(const std::string& path, double defaultValue) const override;
  std::vector<double> getDoubleVector(const std::string& path, bool& found) const override;
  std::vector<double> getDoubleVector(const std::string& path,
                                      const std::vector<double>& defaultValue) const override;
  std::string getString(const std::string& path, bool& found) const override;
  std::string getString(const std::string& path, const std::string& defaultValue) const override;
  std::vector<std::string> getStringVector(const std::string& path, bool& found) const override;
  std::vector<std::string> getStringVector(
      const std::string& path, const std::vector<std::string>& defaultValue) const override;

  std::int32_t getArraySize(const std::string& path, bool& found) const override;
  std::int32_t getArraySize(const std::string& path) const override;
  std::int32_t getArraySize(const std::string& path, std::int32_t index, const std::string& key,
                            bool& found) const override;
  std::int32_t getArraySize(const std::string& path, std::int32_t index,
                            const std::string& key) const override;

  std::int32_t getInt(const std::string& path, std::int32_t index, const std::string& key,
                      bool& found) const override;
  std::int32_t getInt(const std::string& path, std::int32_t index, const std::string& key,
                      std::int32_t defaultValue) const override;
  double getDouble(const std::string& path, std::int32_t index, const std::string& key,
                   bool& found) const override;
  double getDouble(const std::string& path, std::int32_t index, const std::string& key,
                   double defaultValue) const override;
  double getDouble(const std::string& path, std::int32_t i, const std::string& key1, std::int32_t j,
                   const std::string& key2, bool& found) const override;
  double getDouble(const std::string& path, std::int32_t i, const std::string& key1, std::int32_t j,
                   const std::string& key2, double defaultValue) const override;
  std::string getString(const std::string& path, std::int32_t index, const std::string& key,
                        bool& found) const override;
  std::string getString(const std::string& path, std::int32_t index, const std::string& key,
                        const std::string& defaultValue) const override;
  std::string getString(const std::string& path, std::int32_t i, const std::string& key1,
                        std::int32_t j, const std::string& key2, bool& found) const override;
  std::string getString(const std::string& path, std::int32_t i, const std::string& key1,
                        std::int32_t j, const std::string& key2,
                        const std::string& defaultValue) const override;
  std::vector<double> getDoubleVector(const std::string& path, std::int32_t index,
                                      const std::string& key, bool& found) const override;
  std::vector<double> getDoubleVector(const std::string& path, std::int32_t index,
                                      const std::string& key,
                                      const std::vector<double>& defaultValue) const override;

  // The value at path (null when not found) and whether it was found; lookUpValue is silent,
  // findValue writes the not-found line. One- and two-index forms as for the getters.
  nlohmann::json lookUpValue(const std::string& path, bool& found) const;
  nlohmann::json lookUpValue(const std::string& path, std::int32_t index, const std::string& key,
                             bool& found) const;
  nlohmann::json lookUpValue(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2, bool& found) const;
  nlohmann::json findValue(const std::string& path, bool& found) const;
  nlohmann::json findValue(const std::string& path, std::int32_t index, const std::string& key,
                           bool& found) const;
  nlohmann::json findValue(const std::string& path, std::int32_t i, const std::string& key1,
                           std::int32_t j, const std::string& key2, bool& found) const;

private:
  // The walks, returning the value in the document (nullptr when not found).
  const nlohmann::json* walk(const std::string& path) const;
  const nlohmann::json* walk(const std::string& path, std::int32_t index,
                             const std::string& key) const;
  const nlohmann::json* walk(const std::string& path, std::int32_t i, const std::string& key1,
                             std::int32_t j, const std::string& key2) const;

  std::string fileName_;
  nlohmann::json document_;
};

}  // namespace dataio
