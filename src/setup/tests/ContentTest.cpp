// Contents, the content catalogue and the processor, on small tables of their own.
#include "TestSupport.h"

#include "Factory.h"
#include "FailureReport.h"
#include "KorvException.h"
#include "Processor.h"
#include "mesh/MeshContents.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "model/Factory.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using model::KernelID;

// Contents 10 to 13: 13 depends on 10, 11 and 12; 20 is the plan of kernel 10, 21 of kernel 3.
setup::ContentCatalogue smallCatalogue() {
  setup::ContentCatalogue catalogue;
  for (std::int32_t id : {10, 11, 12, 13, 20, 21}) catalogue.descriptions[id] = "content " + std::to_string(id);
  // Given out of ascending order on purpose of the table: the tests below list the parents as 10,
  // 11, 12.
  catalogue.parents[13] = {12, 10, 11};
  // The plans 20 and 21 get no layout here, so they start with the type KR_NODATA until a kernel
  // is linked to them.
  for (std::int32_t id : {10, 11, 12, 13})
    catalogue.temporaryProperties[id] = model::EntityProps{"temp" + std::to_string(id), 2, KR_DOUBLE};
  catalogue.components.kernels = {{KernelID::TimeStepCalculation, 20}, {KernelID::InitCellSclFeatures, 21}};
  return catalogue;
}

// Creates one content per description but doesn't connect them; a test that needs parents sets
// them itself. The map owns the contents, so it must outlive the raw pointers taken from it.
std::map<std::int32_t, std::unique_ptr<setup::Content>> createAll(const setup::ContentCatalogue& catalogue) {
  std::map<std::int32_t, std::unique_ptr<setup::Content>> contents;
  for (const auto& entry : catalogue.descriptions) contents[entry.first] = setup::Factory::createContent(catalogue, entry.first);
  return contents;
}

// Follows one child with three parents through its life: not ready, ready once the parents have
// finished, and finished itself in both modes.
TEST(Content, ParentsFetchedReadinessAndRelicts) {
  const auto catalogue = smallCatalogue();
  auto contents = createAll(catalogue);
  setup::Content& child = *contents[13];
  std::map<std::int32_t, api::IContent*> parents;
  // The link is made in both directions. The child needs the parents to fetch from, and each
  // parent needs the child so that its finish can count towards the child's readiness.
  for (std::int32_t id : {10, 11, 12}) {
    parents[id] = contents[id].get();
    contents[id]->addChild(13, &child);
  }
  child.setParents(parents);
  EXPECT_FALSE(child.isReady());
  // A content without parents has nothing to wait for and is ready from the start.
  EXPECT_TRUE(contents[10]->isReady());

  // Fetched twice because a fetch is also recorded for the relict check; the record must not keep
  // a second call from returning the same parent.
  EXPECT_EQ(child.getParent(11), contents[11].get());
  EXPECT_EQ(child.getParent(11), contents[11].get());
  EXPECT_NE(korv::testing::failureReport([&] { child.getParent(99); }).find("content <99> is not a parent of content <temp13>."),
            std::string::npos);

  // The child finishes with mode 0 after fetching only parent 11. The empty output shows that
  // unfetched parents aren't reported in this mode.
  testing::internal::CaptureStdout();
  for (std::int32_t id : {10, 11, 12}) contents[id]->finish(1);
  EXPECT_TRUE(child.isReady());
  child.finish(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // The same situation with mode 1: the parents are handed over again and only 11 is fetched, so
  // the warning has to name 10 and 12 and leave out 11.
  child.setParents(parents);
  child.getParent(11);
  testing::internal::CaptureStdout();
  child.finish(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " -> WARNING: Content <temp13> has dependency relicts:\n"
            " -> WARNING: <temp10>\n"
            " -> WARNING: <temp12>\n");
  // finish locks the data.
  EXPECT_NE(korv::testing::failureReport([&] { child.setReal(0, 1.0); }).find("no writing access!"), std::string::npos);
}

// Shows what a content takes over from a linked component, with and without a layout of its own,
// and which catalogue rows the factory refuses.
TEST(Content, ComponentLinksKernelPlansAndFactoryChecks) {
  const auto catalogue = smallCatalogue();
  auto contents = createAll(catalogue);
  // Content 10 is no kernel's plan, which getKernelID reports as -1. Content 20 knows its kernel
  // from the catalogue alone, before any component is linked.
  EXPECT_EQ(contents[10]->getKernelID(), -1);
  EXPECT_EQ(contents[20]->getKernelID(), static_cast<std::int32_t>(KernelID::TimeStepCalculation));
  EXPECT_EQ(contents[20]->getType(), KR_NODATA);

  // Set and kernel stay in local owners because the kernel and the content are given raw pointers
  // to them.
  auto set = model::Factory::createSet(model::SetID::CellsAll);
  auto kernel = model::Factory::createKernel(KernelID::TimeStepCalculation, set.get());
  contents[20]->setModelComponent(kernel.get(), model::KernelProps().at(KernelID::TimeStepCalculation));
  EXPECT_TRUE(contents[20]->isKernelPlan());
  EXPECT_TRUE(contents[20]->isLinked());
  EXPECT_EQ(contents[20]->getSize(), 3u);
  EXPECT_EQ(contents[20]->getName(), kernel->getPath());

  // A content with its own layout only takes the component's name.
  auto parameter = model::Factory::createParameter(model::ParameterID::RefBottomEl);
  // Size 9 and KR_INTEGER differ from the content's own 2 and KR_DOUBLE, so the checks below can
  // tell which layout won.
  contents[10]->setProperties(parameter.get(), model::EntityProps{"x", 9, KR_INTEGER});
  EXPECT_EQ(contents[10]->getName(), "Parameters/RefBottomEl");
  EXPECT_EQ(contents[10]->getType(), KR_DOUBLE);
  EXPECT_EQ(contents[10]->getSize(), 2u);
  EXPECT_FALSE(contents[10]->isKernelPlan());

  // Works on a copy with one fault per row: 77 has no description, 11 has no data type and 12 has
  // size zero.
  setup::ContentCatalogue broken = catalogue;
  broken.temporaryProperties[11] = model::EntityProps{"none", 1, KR_NODATA};
  broken.temporaryProperties[12] = model::EntityProps{"empty", 0, KR_INTEGER};
  const std::pair<std::int32_t, const char*> refusals[] = {
      {77, "content description not found for <id=77>"},
      {11, "trying to assign KR_NODATA type to a content"},
      {12, "trying to initialize data with zero-size"}};
  for (const auto& [id, message] : refusals) {
    EXPECT_NE(korv::testing::failureReport([&] { setup::Factory::createContent(broken, id); }).find(message), std::string::npos) << id;
  }
}

TEST(ContentCatalogue, RegisteredPartsAreSoundAndDuplicatesRefused) {
  EXPECT_EQ(setup::catalogueProblems(setup::registeredContents()), std::vector<std::string>{});
  EXPECT_EQ(setup::registeredContents().temporaryProperties.at(0).name, "mesh");

  // `whole` already holds the mesh rows, so merging the same part again must collide at its first
  // row, content 0.
  setup::ContentCatalogue whole = setup::meshContents();
  EXPECT_NE(korv::testing::failureReport([&] { setup::mergeCatalogue(whole, setup::meshContents(), "again"); }).find("part 'again' defines the row <0> of the descriptions"),
            std::string::npos);

  // The small catalogue gives none of its six contents a process function, and six problems are
  // expected.
  const std::vector<std::string> problems = setup::catalogueProblems(smallCatalogue());
  EXPECT_NE(std::find(problems.begin(), problems.end(), "content <10> has no process function"), problems.end());
  EXPECT_EQ(problems.size(), 6u);
}

// Process functions of the processor test: 1 stores a plan, 2 refuses when writing, 3 stores a row.
void storePlan(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  // Without the write flag the function leaves the content alone. With it, one row is allocated
  // and filled with 10, 11, 12.
  if (!write) return;
  content->allocate(1);
  for (std::uint32_t i = 0; i < 3; ++i) content->setReal(0, i, 10.0 + i);
}
// Refuses by clearing the flag, not by throwing, so it is up to the processor to stop.
void refuseWhenWriting(api::IContent* const&, api::ICommandFileReader* const&, bool& valid, const bool& write) {
  if (write) valid = false;
}
// Sets only the second column. The first is expected as 0.0 in the file, which shows that
// allocated values start at zero.
void storeRow(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  content->allocate(1);
  content->setReal(0, 1, 4.5);
}

// Runs two contents through a writing processor and reads the file back, then checks how a refusal
// and a missing process function are handled.
TEST(Processor, WritesLinkedContentsAndKernelTablesInAscendingKernelOrder) {
  const auto dir = setuptest::tmpDir("processor");
  auto catalogue = smallCatalogue();
  auto contents = createAll(catalogue);
  auto set = model::Factory::createSet(model::SetID::CellsAll);
  auto kernel = model::Factory::createKernel(KernelID::TimeStepCalculation, set.get());
  contents[20]->setModelComponent(kernel.get(), model::KernelProps().at(KernelID::TimeStepCalculation));
  auto parameter = model::Factory::createParameter(model::ParameterID::RefBottomEl);
  contents[12]->setModelComponent(parameter.get(), model::EntityProps{"", 2, KR_DOUBLE});

  // Content 13 is left out on purpose of the last check, which expects its missing function to be
  // reported.
  const std::map<std::int32_t, setup::ProcessFunction> functions{{20, storePlan}, {12, storeRow}, {11, refuseWhenWriting}};
  // Listed with the higher kernel id first. The file must hold the ids as 0, 10, so the order
  // can't come from this list.
  const std::vector<KernelID> kernels{KernelID::TimeStepCalculation, KernelID::InitCellHydFeatures};
  const h5io::File file = h5io::openFile((dir / "model.h5").string(), h5io::Truncate);

  setup::Processor processor(nullptr, kernels, functions);
  // Mode 1 makes the processor call the functions with the write flag set; otherwise they would
  // store nothing.
  processor.setMode(1);
  testing::internal::CaptureStdout();
  processor.process(contents[20].get(), &file);
  processor.process(contents[12].get(), &file);
  testing::internal::GetCapturedStdout();
  // Comes after the contents are processed, because the execution table takes its values from the
  // plan stored by content 20.
  processor.writeKernelExecution(file);

  std::vector<std::vector<std::int32_t>> ids;
  h5io::openDataset(file, "kernels/ID").readInto(ids);
  EXPECT_EQ(ids, (std::vector<std::vector<std::int32_t>>{{0}, {10}}));
  std::vector<std::vector<double>> plans;
  h5io::openDataset(file, "kernels/execution").readInto(plans);
  // Kernel 0 has no plan in this catalogue and gets the row 0, 0, largest double. Kernel 10 gets
  // the values of storePlan.
  EXPECT_EQ(plans, (std::vector<std::vector<double>>{{0.0, 0.0, std::numeric_limits<double>::max()}, {10.0, 11.0, 12.0}}));
  std::vector<std::vector<double>> row;
  h5io::openDataset(file, "Parameters/RefBottomEl").readInto(row);
  EXPECT_EQ(row, (std::vector<std::vector<double>>{{0.0, 4.5}}));

  // A refusal in the writing mode stops everything after it, the kernel tables included.
  setup::Processor stopped(nullptr, kernels, functions);
  stopped.setMode(1);
  stopped.process(contents[11].get(), &file);
  EXPECT_FALSE(stopped.isValid());
  // Uses new contents, as content 20 of the first set has already been processed. Its type must
  // still be the one it was created with.
  auto fresh = createAll(catalogue);
  stopped.process(fresh[20].get(), &file);
  EXPECT_EQ(fresh[20]->getType(), KR_NODATA);

  // Goes through the first processor, which is still valid; the stopped one would pass over the
  // content without reaching this failure.
  EXPECT_NE(korv::testing::failureReport([&] { processor.process(contents[13].get(), &file); }).find("process function of content <temp13> not implemented"),
            std::string::npos);
}

}  // namespace
