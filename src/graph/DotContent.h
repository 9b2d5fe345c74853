// graph::DotContent: the DOT picture of the setup's contents. One record node per content
// ({ name | { type | size } }, grey when linked to a model component, white otherwise; a kernel
// plan is named "kernels/execution/<kernel>") and one edge from every parent to its content.
#pragma once

#include "DotBase.h"

#include "setup/IContent.h"

namespace graph {

class DotContent : public DotBase {
public:
  explicit DotContent(const std::map<std::int32_t, api::IContent*>& contents);

protected:
  void writeBody() override;

private:
  void writeNodes();
  void writeEdges();

  std::map<std::int32_t, api::IContent*> contents;  // not owned
};

}  // namespace graph
