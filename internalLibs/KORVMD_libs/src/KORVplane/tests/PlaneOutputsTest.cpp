// The outputs of a plane sub-domain as its step loop drives them: the console first, the results
// file last, written by the threads of a parallel region, and the time the next step lands on.
#include "PlaneTestSupport.h"

#include "KORVcore/RegionFailure.h"
#include "FailureReport.h"
#include "KORVcoupling/testing/RecordingCommunicator.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVparse/plane/IRspecout2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "KORVplane/output/KPOutputBalance.h"
#include "KORVplane/output/KPOutputSingleElements.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "TestFolder.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace KorvPlane;

// Traces a run of 30 s with the console due every 10 s and the results file due at the start and
// at the end. The steps land on 10, 25 and 30 s, so one of them passes the due time of 20 s
// without hitting it.
TEST(PlaneOutputs, ConsoleFirstResultsFileLastWrittenWhenDue) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  KORVparse::IRoutput2d block(nullptr);
  block.console_time_step_ = 10.0;
  block.restart_time_step_ = -1.0;  // not given: the start and the end state
  PlaneOutputSetup setup;
  setup.grid = grid.get();
  setup.regionName = "pond";
  setup.prefix = korv::testing::testFolder() + "/pond";
  // Kept for the comparison after the run: printing the numbers in scientific form must leave the
  // format flags of std::cout as they were.
  const auto coutFlags = std::cout.flags();

  ::testing::internal::CaptureStdout();
  {
    // Lives in its own scope, so the outputs are destroyed before the captured text is checked and
    // before the results file is opened for reading.
    PlaneOutputs outputs(block, setup);
    // Fatal on a mismatch, because get(1) below needs the second output to exist.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_NE(dynamic_cast<RestartHDF5*>(&outputs.get(1)), nullptr);
    // The first three numbers are the time, the last time step and the end of the run; the console
    // line for 25 s shows the first two.
    outputs.initialize({0.0, 0.0, 30.0, 0.0});
    outputs.writeAll({0.0, 0.0, 30.0, 0.0});
    EXPECT_EQ(outputs.getNextOutputTime(0.0), 10.0);  // the console's; the file's is the end, 30 s
    Korvella::RegionFailure failure;
    // The console was due at 20 s, so it prints at 25 s, the first step past it. At 30 s it is due
    // again, and the next time after that is 40 s.
    for (const double t : {10.0, 25.0, 30.0}) {
      outputs.writeDue({t, 5.0, 30.0, 0.0}, failure);
      // An error that writeDue stores in the failure object shows up here, so the test stops at
      // the step that caused it.
      failure.rethrow();
    }
    EXPECT_EQ(outputs.getNextOutputTime(30.0), 40.0);
    outputs.finalize({30.0, 5.0, 30.0, 1.5});
  }
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::cout.flags(), coutFlags);
  for (const char* line : {"TIME =  0.000000e+00\thyd. Time Step =   0.000000e+00 (SD: pond)\n",
                           "TIME =  2.500000e+01\thyd. Time Step =   5.000000e+00 (SD: pond)\n",
                           "Finalizing Output nr. 2 of 2 finished."})
    EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;

  const h5io::File file = h5io::openFile(setup.prefix + "_restart.h5", h5io::ReadOnly);
  // Dataset 0 is the start state and dataset 1 the state at 30 s; the steps at 10 and 25 s added
  // none.
  EXPECT_EQ(h5io::listDatasets(file, "/RESULTS/CellsAll/Depth"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(h5io::readAttribute(file, "/RESULTS/CellsAll/Depth/1", "t"), 30.0);
}

// Checks the order of the outputs for valid blocks first, then that a bad block is refused with
// its number and region in the message.
TEST(PlaneOutputs, SpecialOutputsStandBetweenConsoleAndResultsFileOrAreRefusedNamingTheirBlock) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  KORVparse::IRoutput2d block(nullptr);
  KORVparse::IRspecout2d history(nullptr), balance(nullptr), edges(nullptr);
  history.type = "element_history";
  history.element_ids = {2};
  history.element_values = {"depth"};
  balance.type = "balance";
  balance.balance_values = {"water_volume"};
  edges.type = "edge_history";
  // The semicolon makes this edge id unreadable, which the first refusal case relies on.
  edges.edge_ids = {"1;2"};
  edges.edge_values = {"depth"};
  block.specout_ptrV = {&history, &balance};
  PlaneOutputSetup setup;
  setup.grid = grid.get();
  setup.regionName = "pond";
  setup.prefix = korv::testing::testFolder() + "/pond";
  {
    PlaneOutputs outputs(block, setup);
    // One console, two special outputs in the order of their blocks, and the results file: 1 + 2 +
    // 1 = 4.
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_NE(dynamic_cast<OutputSingleElements*>(&outputs.get(1)), nullptr);
    EXPECT_NE(dynamic_cast<OutputBalance*>(&outputs.get(2)), nullptr);
    EXPECT_NE(dynamic_cast<RestartHDF5*>(&outputs.get(3)), nullptr);
  }
  // Pairs a block that must be refused with a part of the text its refusal has to contain.
  struct Case {
    KORVparse::IRspecout2d* block;
    const char* message;
  };
  // Changes the block that was accepted above; the cases hold pointers, so they see the misspelt
  // value.
  history.element_values = {"depht"};
  history.element_ids = {2};
  const Case cases[] = {
      {&edges, "'1;2' is not a double-point separated node number\n -> In SPECIAL_OUTPUT block nr. 2 of the OUTPUT "
               "block of the region 'pond'."},
      {&history, "Value type 'depht' is invalid!\n -> In SPECIAL_OUTPUT block nr. 2"},
  };
  for (const Case& c : cases) {
    // The valid balance block stands first, so the message has to say nr. 2: blocks count from 1,
    // and the bad one is named, not simply the first.
    block.specout_ptrV = {&balance, c.block};
    EXPECT_NE(korv::testing::failureReport([&] { PlaneOutputs outputs(block, setup); }).find(c.message),
              std::string::npos)
        << c.message;
  }
}

// Before the outputs are made the cells get what the step fills for them: every cell the
// balance record for a source term asked for anywhere (also accumulated), the cells of an element
// history the discharge record it asks for; without such values no cell gets one.
TEST(PlaneOutputs, TheCellsGetTheRecordsTheirOutputsRead) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  KORVparse::IRoutput2d block(nullptr);
  KORVparse::IRspecout2d discharge(nullptr), terms(nullptr);
  discharge.type = terms.type = "element_history";
  discharge.element_ids = {2};
  discharge.element_values = {"external_source_discharge"};
  terms.element_ids = {1};
  terms.element_values = {"max[source_bed]"};
  PlaneOutputSetup setup;
  setup.grid = grid.get();
  setup.regionName = "pond";
  setup.prefix = korv::testing::testFolder() + "/pond";
  // The outputs are made and destroyed at once; what is checked is what making them leaves on the
  // cells of the grid.
  block.specout_ptrV = {&discharge};
  { PlaneOutputs outputs(block, setup); }
  // Cell 1 belongs to no history here and no source term is asked for, so it stays without a
  // balance record.
  EXPECT_FALSE(grid->getElementByExternIdx(1).hasMonitoring());
  EXPECT_NE(grid->getElementByExternIdx(2).getExternalDischargeRecord(), nullptr);
  EXPECT_TRUE(grid->getElementByExternIdx(2).hasMonitoring()) << "the step fills the discharge with it";
  // The grid is reused and cell 2 already has its records from the first round, so cell 1 is the
  // one that shows the effect of the source term.
  block.specout_ptrV = {&terms, &discharge};
  { PlaneOutputs outputs(block, setup); }
  for (const int number : {1, 2}) EXPECT_TRUE(grid->getElementByExternIdx(number).hasMonitoring()) << number;
  // Cell 1 is listed for the source term alone, and that brings no discharge record.
  EXPECT_EQ(grid->getElementByExternIdx(1).getExternalDischargeRecord(), nullptr);
}

// Two cells with two values each give four packets, ordered by cell and then by value. The
// velocity travels under the type velocity_x.
TEST(PlaneOutputs, AHistorySentToAnExternalRegionSendsAPacketPerCellAndValueAtItsNetworkStep) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  // Gives cell 1 a depth of its own, so a packet with the wrong cell's value would be noticed.
  grid->getElementByExternIdx(1).consVar_.h_ = 0.75;
  KORVparse::IRoutput2d block(nullptr);
  KORVparse::IRspecout2d history(nullptr);
  history.type = "element_history";
  history.element_ids = {1, 2};
  history.element_values = {"depth", "velocity"};
  history.output_time_step = 10.0;
  history.extern_subdomain = "ext";
  block.specout_ptrV = {&history};
  // Declared before the outputs that use it through a pointer, so it outlives them.
  Korvella::testing::RecordingCommunicator network;
  PlaneOutputSetup setup;
  setup.grid = grid.get();
  setup.regionName = "pond";
  setup.prefix = korv::testing::testFolder() + "/pond";
  setup.communicator = &network;
  PlaneOutputs outputs(block, setup);
  EXPECT_EQ(outputs.size(), 2u) << "console and results file; the history sends";
  // The first call sends at 0 s; with a step of 10 s the call at 4 s must add nothing to the
  // recorded packets.
  outputs.sendNetwork({0.0, 0.5, 100.0, 0.0});
  outputs.sendNetwork({4.0, 0.5, 100.0, 0.0});  // not due before 10 s
  const std::string head = "7 byteorder=little_endian encoding=ascii location=";
  EXPECT_EQ(network.sent, (std::vector<std::string>{
                              head + "el_1 size=1 time=0 timestep=0.5 type=depth | 0.75",
                              head + "el_1 size=1 time=0 timestep=0.5 type=velocity_x | 0",
                              head + "el_2 size=1 time=0 timestep=0.5 type=depth | 0",
                              head + "el_2 size=1 time=0 timestep=0.5 type=velocity_x | 0",
                          }));

  // The same block without a communicator must be refused when the outputs are made, not at the
  // first send.
  setup.communicator = nullptr;
  EXPECT_TRUE(korv::testing::failsWith([&] { PlaneOutputs refused(block, setup); },
                                       "sent to 'ext', but the run has no network connection"));
}

}  // namespace
