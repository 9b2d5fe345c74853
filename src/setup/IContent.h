// api::IProcessingNode and api::IContent: a node of the setup's content graph.
//
// A content is one node of the graph (identifier, name, parents, children, readiness) and at
// the same time the typed data its process function computes (api::ISubstance). Process
// functions see a content only through api::IContent: they fetch their parents' data with
// getParent (a declared parent that is never fetched is reported as a dependency relict in the
// writing pass) and the parents' model components with getParentComponent.
#pragma once

#include "ISubstance.h"

#include "EntityInterfaces.h"
#include "catalogue/Catalogue.h"

#include <cstdint>
#include <map>
#include <string>

namespace api {

class IContent;

class IProcessingNode {
public:
  virtual ~IProcessingNode() = default;

  virtual std::int32_t getID() const = 0;
  // The dataset path once linked to a model component; a temporary content's own name before.
  virtual std::string getName() const = 0;
  // Writes the node, its parents and children (" -> " lines on standard output).
  virtual void print(bool showParents, bool showChildren) const = 0;
  // Replaces the parents; every parent is pending and unfetched again.
  virtual void setParents(const std::map<std::int32_t, IContent*>& parents) = 0;
  virtual std::map<std::int32_t, IContent*> getParents() const = 0;
  // The parent with this id, which counts as fetched; any other id is a condition report.
  virtual IContent* getParent(std::int32_t id) = 0;
  virtual void addChild(std::int32_t id, IContent* child) = 0;
  virtual void parentProcessed() = 0;
  virtual void childProcessed() = 0;
  // Called once after the process function: children wait for one parent less; in the writing
  // mode (1) unfetched parents are listed as a warning (the setup passes mode 1 only from log
  // level 1 on).
  virtual void finish(const std::int32_t& mode) = 0;
  // All parents have finished.
  virtual bool isReady() const = 0;
};

class IContent : public virtual IProcessingNode, public virtual ISubstance {
public:
  // Links the content to its model component: takes the component's path as name and, unless
  // it has a type already, the record's type and size.
  virtual void setModelComponent(IBase* component, const model::EntityProps& record) = 0;
  virtual void setProperties(IBase* component, const model::EntityProps& record) = 0;
  virtual std::string getDescription() const = 0;
  // The linked component, or null for a temporary content.
  virtual IBase* getModelComponent() const = 0;
  // getParent(id), then that parent's model component.
  virtual IBase* getParentComponent(std::int32_t id) = 0;
  // Holds the execution plan (start offset, interval, end offset) of a kernel.
  virtual bool isKernelPlan() const = 0;
  // The kernel whose plan this content is, or -1.
  virtual std::int32_t getKernelID() const = 0;
  virtual void markLinked() = 0;
  // Linked contents other than kernel plans are written to the model-definition file.
  virtual bool isLinked() const = 0;
};

}  // namespace api
