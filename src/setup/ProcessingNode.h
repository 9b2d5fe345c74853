// setup::ProcessingNode: the graph side of a content (api::IProcessingNode, IContent.h).
//
// Parents and children point at each other without owning; the setup owns every content.
// pendingParents falls by one per finished parent, so a node is ready when all its parents
// have run.
#pragma once

#include "IContent.h"

#include <vector>

namespace setup {

class ProcessingNode : public virtual api::IProcessingNode {
public:
  ProcessingNode(std::int32_t id, std::string name);

  std::int32_t getID() const override { return id; }
  std::string getName() const override { return name; }
  void print(bool showParents, bool showChildren) const override;
  void setParents(const std::map<std::int32_t, api::IContent*>& parents) override;
  std::map<std::int32_t, api::IContent*> getParents() const override { return parents; }
  api::IContent* getParent(std::int32_t id) override;
  void addChild(std::int32_t id, api::IContent* child) override;
  void parentProcessed() override { --pendingParents; }
  void childProcessed() override { --pendingChildren; }
  void finish(const std::int32_t& mode) override;
  bool isReady() const override { return pendingParents == 0; }

protected:
  std::string name;

private:
  std::int32_t id;
  std::map<std::int32_t, api::IContent*> parents;
  std::vector<std::int32_t> unfetchedParents;
  std::map<std::int32_t, api::IContent*> children;
  std::int32_t pendingParents = 0;
  std::int32_t pendingChildren = 0;
};

}  // namespace setup
