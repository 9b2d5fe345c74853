// api::IFormat: one export format of the results configuration ("xdmf", "particle_xdmf").
// The export driver creates a format per configuration entry, runs it once and destroys it.
#pragma once

namespace api {

class IFormat {
public:
  virtual ~IFormat() = default;
  // Writes the format's files; complete when it returns. The log level is passed through.
  virtual void exportResults(int logLevel) = 0;
};

}  // namespace api
