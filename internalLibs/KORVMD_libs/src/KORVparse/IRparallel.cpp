/*
 * Defines the PARALLEL block, whose one tag stores the requested thread count in numberThreads.
 * Both constructors register the tag through defineTags, so the logical definition and the actual
 * block each bind their own member.
 */
#include "KORVparse/IRparallel.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRparallel::IRparallel(InputBlock* logicalParent)
    : InputBlock("PARALLEL", logicalParent, false, false) {
  defineTags();
}

IRparallel::IRparallel(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRparallel::getShortDescription() const {
  return "This block defines parameters concerning the parallel execution of KORVELLA. It has to "
         "be defined only for simulations on multi-core shared memory systems when multiple "
         "cores shall be used.";
}

std::string IRparallel::getExample() const {
  return "PARALLEL\n{\n   number_threads = 2   // on dual core system\n}\n";
}

std::unique_ptr<InputBlock> IRparallel::createActual(InputBlock* actualParent) {
  return makeActual<IRparallel>(actualParent);
}

void IRparallel::defineTags() {
  // No range is passed, which leaves 0 and negative values open as the request for all cores: 4
  // asks for four threads, 0 or -1 for one per core. The default text "1" matches the member's
  // initial value, a sequential run.
  addLogicalTag(integerTag("number_threads",
                           "Number of threads, usually the number of cores used (the operating "
                           "system maps threads to cores): 1 runs the simulation sequentially "
                           "(default), n &gt; 1 in parallel on n threads, 0 or a negative value "
                           "on all available cores.",
                           "1", "1", this, &numberThreads));
}

}  // namespace KORVparse
