// setup::Content: one content of the setup graph, joining the graph side (ProcessingNode) and
// the data side (Substance) with what ties it to the model: its description, its model
// component and whether it holds a kernel's execution plan. Created by setup::Factory from the
// content catalogue and owned by setup::Setup.
#pragma once

#include "ProcessingNode.h"
#include "Substance.h"

namespace setup {

class Content : public virtual api::IContent, public ProcessingNode, public Substance {
public:
  // A temporary content: name, type and size from its record. kernelId: the kernel whose plan
  // this content is, or -1.
  Content(std::int32_t id, const model::EntityProps& record, std::string description, std::int32_t kernelId);
  // A content without data that takes its name and layout from its model component.
  Content(std::int32_t id, std::string description, std::int32_t kernelId);

  void setModelComponent(api::IBase* component, const model::EntityProps& record) override;
  void setProperties(api::IBase* component, const model::EntityProps& record) override;
  std::string getDescription() const override { return description; }
  api::IBase* getModelComponent() const override { return component; }
  api::IBase* getParentComponent(std::int32_t id) override;
  bool isKernelPlan() const override { return kernelPlan; }
  std::int32_t getKernelID() const override { return kernelId; }
  void markLinked() override { linked = true; }
  bool isLinked() const override { return linked; }
  // The graph side's finish, then the data is locked.
  void finish(const std::int32_t& mode) override;

private:
  std::string description;
  api::IBase* component = nullptr;  // owned by the model
  std::int32_t kernelId;
  bool kernelPlan = false;
  bool linked = false;
};

}  // namespace setup
