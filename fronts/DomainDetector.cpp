/*
 * Finds the domain kind of an HDF5 file, either from the command-file JSON stored in a model file
 * or from a short text in a results file. The two helpers open the file, read one dataset and turn
 * the HDF5 layer's exceptions into those of this namespace, so callers need to catch only one
 * family. Nothing is kept between calls.
 */
#include "fronts/DomainDetector.h"

#include "fronts/JsonPointer.h"
#include "h5io/Exceptions.h"
#include "h5io/File.h"
#include "h5io/Strings.h"
#include "src/model/ModelContracts.h"
#include "validation/ReadDocument.h"

#include <optional>
#include <sstream>

namespace domaindetector {

namespace {

std::string readModelText(const std::string& path) {
  try {
    const h5io::File file = h5io::openFile(path, h5io::ReadOnly);
    return h5io::readString(file, model::ModelDefinitionPath);
  } catch (const h5io::FileRefused& refused) {
    // A refusal keeps its own message. Other HDF5 failures are reduced to the path.
    throw FileRefusedException(refused.what());
  } catch (const h5io::Exception&) {
    throw ReadFailedException(path);
  }
}

// Nothing when the file has no ".config/domain".
std::optional<std::string> readStoredDomain(const std::string& path) {
  try {
    const h5io::File file = h5io::openFile(path, h5io::ReadOnly);
    if (!h5io::exists(file, model::DomainKindPath)) return std::nullopt;
    return h5io::readString(file, model::DomainKindPath);
  } catch (const h5io::FileRefused& refused) {
    throw FileRefusedException(refused.what());
  } catch (const h5io::Exception&) {
    throw ReadFailedException(path);
  }
}

}  // namespace

DomainKind detectDomainFromModelFile(const std::string& path) {
  std::istringstream text(readModelText(path));
  jsv::Json document;
  try {
    document = jsv::readDocument(text, "model text '" + std::string(model::ModelDefinitionPath) +
                                           "' of the file '" + path + "'");
  } catch (const jsv::CannotValidateException& failure) {
    throw InvalidJsonException(failure.what());
  }
  // The order decides when both keys exist. A JSON exception in a lookup counts as no match and
  // ends in UnknownDomainException.
  try {
    if (pointerExists(document, "/SETUP/KORVHPC")) return KORVHPC;
    if (pointerExists(document, "/SETUP/KORVMD")) return KORVMD;
  } catch (const nlohmann::json::exception&) {
  }
  throw UnknownDomainException();
}

DomainKind detectDomainFromResultsFile(const std::string& path) {
  const std::optional<std::string> stored = readStoredDomain(path);
  // A missing dataset counts as KORVHPC and is no failure.
  if (!stored || *stored == "KORVHPC") return KORVHPC;
  if (*stored == "KORVMD") return KORVMD;
  throw UnknownDomainException();
}

}  // namespace domaindetector
