#include "Annotation.h"

namespace jsv {

IssueLevel levelOf(const Annotation& annotation)
{
  return std::visit([](const auto& record) { return std::decay_t<decltype(record)>::level; },
                    annotation);
}

} // namespace jsv
