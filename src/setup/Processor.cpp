/*
 * Runs one content at a time through its process function and, in a valid mode 1 pass, either
 * stores the result as a kernel's execution plan or writes a linked content to the open file. The
 * plans gather in executionPlans over the pass, so writeKernelExecution belongs after the last
 * plan content has run. The valid flag links the calls; this class sets it back only in
 * resetValidity().
 */
#include "Processor.h"

#include "KorvException.h"

#include "ModelDefinitionFile.h"
#include "h5io/Exceptions.h"

#include <limits>

namespace setup {

namespace {

// A failed write (disk full) ends the setup with what failed; the file stays unfinished.
template <typename Write>
void writing(const h5io::File& file, Write&& write) {
  try {
    write();
  } catch (const h5io::Exception& failure) {
    korv::fail("Writing the model-definition file <" + file.getName() + "> failed: " +
               h5io::textAfterNaming(failure, file.getName()));
  }
}

}  // namespace

Processor::Processor(api::ICommandFileReader* reader, const std::vector<model::KernelID>& kernelIds,
                     const std::map<std::int32_t, ProcessFunction>& processMap)
    : reader(reader), processMap(processMap) {
  for (model::KernelID kernel : kernelIds)
    executionPlans[static_cast<std::int32_t>(kernel)] = {0.0, 0.0, std::numeric_limits<double>::max()};
}

void Processor::process(api::IContent* const& content, const h5io::File* file) {
  if (mode == 1 && !valid) return;
  const auto function = processMap.find(content->getID());
  KORV_ASSERT(function != processMap.end(), "setup/Processor",
              "process function of content <" + content->getName() + "> not implemented");
  // Fixed before the call because the function may clear valid through its reference; write keeps
  // the value from entry.
  const bool write = valid && mode == 1;
  function->second(content, reader, valid, write);
  if (!valid || mode != 1) return;

  if (content->isKernelPlan()) {
    std::array<double, 3>& plan = executionPlans[content->getKernelID()];
    // Reads row 0 and stops at the shorter of the content's size and 3. Entries beyond the size
    // keep their earlier value, so a size of 2 leaves the end offset as it was.
    for (std::uint32_t i = 0; i < content->getSize() && i < plan.size(); ++i) plan[i] = content->getReal(0, i);
  } else if (content->isLinked()) {
    KORV_ASSERT(file != nullptr, "setup/Processor", "no model-definition file to write to");
    writing(*file, [&] { content->write(*file, content->getName()); });
  }
}

void Processor::writeKernelExecution(const h5io::File& file) const {
  if (!valid || mode != 1) return;
  std::vector<model::KernelPlanRow> rows;
  for (const auto& [kernel, plan] : executionPlans) {
    rows.push_back({static_cast<model::KernelID>(kernel), plan[0], plan[1], plan[2]});
  }
  writing(file, [&] { model::writeKernelPlans(file, rows); });
}

}  // namespace setup
