#include "ReadDocument.h"

namespace jsv {

namespace {

bool refuseDeepNesting(int depth, Json::parse_event_t event, Json&)
{
  if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
      depth >= maxNestingDepth) {
    throw std::runtime_error("the document is nested deeper than " + std::to_string(maxNestingDepth) +
                             " levels.");
  }
  return true;
}

} // namespace

Json readDocument(std::istream& stream, const std::string& subject)
{
  try {
    return Json::parse(stream, refuseDeepNesting, true, false);
  } catch (const std::exception& e) {
    throw CannotValidateException("Parsing the " + subject + " failed: " + e.what());
  }
}

} // namespace jsv
