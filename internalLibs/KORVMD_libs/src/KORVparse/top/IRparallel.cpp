/*
 * Defines the PARALLEL block, whose single tag writes the thread count straight into numberThreads
 * of the object that defines it. Both constructors therefore define the tag for themselves, and
 * the block adds no validation of its own.
 */
#include "KORVparse/top/IRparallel.h"

#include "KORVparse/tags/InputTagNumber.h"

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
  return "PARALLEL\n"
         "{\n"
         "   number_threads = 2   // on dual core system\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRparallel::createActual(InputBlock* actualParent) {
  return makeActual<IRparallel>(actualParent);
}

// Both ranges are unbounded because 0 and negative values have a meaning here; a lower limit of 1
// would shut out the choice of one thread per available core. The default text "1" agrees with the
// member's initial value, so a block without the tag also means a sequential run.
void IRparallel::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<int>>(
      "number_threads",
      "Number of threads. It usually equals the number of cores used, while the operating "
      "system decides the final mapping of threads to cores:<ul>"
      "<li>1 (the default): the simulation runs sequentially</li>"
      "<li>n &gt; 1: the simulation runs in parallel on n threads</li>"
      "<li>0 or a negative value: one thread per available core</li></ul>",
      "1", "1", this, false, false, initRestrictedValues(false), &numberThreads,
      makeUnboundedIntRange(), "", makeUnboundedIntRange()));
}

}  // namespace KORVparse
