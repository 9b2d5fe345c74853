// Initial conditions: the backwater curve of a Manning channel against a fine standard-step
// integration (within 2 % of the depth), restart-type files of three and four columns with
// their ends and faults.
#include "ChainTestSupport.h"
#include "ReporterTestSupport.h"

#include "KORVparse/chain/IRic1d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using test::Channel;
using test::crossSection;
using test::rectangle;
using test::River;
using test::RiverText;

// The backwater tests compare the state set on the grid with a reference computed by the helpers
// below, and the file tests write small tables and read them back through the grid or the error
// output. Each initial condition is an object whose apply call fills the elements' conserved
// variables.
class InitialState : public KORVparse::test::InTestFolder {};

constexpr double g = 9.81;
// Width, roughness and discharge feed both the reference and the river under test, so the 0.03 in
// the friction texts must agree with k.
constexpr double width = 10.0;
constexpr double k = 1.0 / 0.03;  // Manning n = 0.03
constexpr double q = 20.0;

double conveyance(double h) { return k * width * h * std::pow(width * h / (width + 2 * h), 2.0 / 3.0); }
// Depth plus velocity head: at a depth of 2.5 the velocity is 0.8, which adds about 0.033.
double energy(double h) { return h + std::pow(q / (width * h), 2) / (2 * g); }

// Depth one step dx upstream of depth h on the bed slope s, by the energy equation with the
// mean conveyance of the two ends (bisection on the subcritical branch).
double stepUpstream(double h, double dx, double s) {
  // The search starts at the critical depth, cbrt(400 / 981) = 0.742. Above it the energy grows
  // with depth, which keeps the search off the supercritical root.
  double lo = std::cbrt(q * q / (width * width * g));
  double hi = 10.0;
  // A hundred halvings shrink the interval of about 9.3 below the resolution of a double, so no
  // tolerance is needed.
  for (int i = 0; i < 100; ++i) {
    const double up = (lo + hi) / 2;
    const double meanK = (conveyance(up) + conveyance(h)) / 2;
    // The energy upstream must equal that downstream plus the friction loss minus the rise of the
    // bed. A negative residual means the trial depth is too small, so the lower bound moves up.
    const double residual = energy(up) - (energy(h) + dx * std::pow(q / meanK, 2) - s * dx);
    (residual < 0 ? lo : hi) = up;
  }
  return (lo + hi) / 2;
}

TEST_F(InitialState, BackwaterOfAManningChannelFollowsAFineStandardStepWithinTwoPercent) {
  Channel channel;
  channel.cells = 11;
  channel.dx = 100.0;
  channel.width = width;
  channel.top = 5.0;
  const double slope = 0.001;
  // The bed falls by 0.1 m from one cell to the next, towards larger x.
  channel.bed = [slope](double x) { return slope * (1100.0 - x); };
  RiverText text;
  text.order = channel.names();
  text.friction = "type = manning\n default_friction = 0.03";
  River river(text, channel.geometry());
  const double downstreamDepth = 2.5;
  // The boundary value is a water level, so the bed height of the last cell is added to the depth.
  const double zOut = channel.bed(channel.x(10)) + downstreamDepth;
  InitialDown(zOut, q).apply(river.grid());
  river.refresh();

  double h = downstreamDepth;
  // The reference starts from the known depth at the outlet and works upstream, so h is the
  // reference depth of cell i when it is compared.
  for (int i = 10; i >= 0; --i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(river.depth(static_cast<std::size_t>(i)), h, 0.02 * h);
    const Element& element = river.grid().getElement(static_cast<std::size_t>(i));
    EXPECT_EQ(element.consVar_.discharge_, q);
    EXPECT_EQ(element.consVar_.dischargeNum_, q);
    // A thousand steps of 0.1 m cover the 100 m between two cells; changing one of these numbers
    // needs a change of the others. Cell 0 has nothing further upstream.
    for (int step = 0; step < 1000 && i > 0; ++step) h = stepUpstream(h, 0.1, slope);
  }
}

TEST_F(InitialState, BackwaterOverASteepReachSetsCriticalFlow) {
  Channel channel;
  channel.cells = 3;
  channel.dx = 100.0;
  channel.width = width;
  channel.bed = [](double x) { return 0.1 * (300.0 - x); };  // 10 %: supercritical normal flow
  RiverText text;
  text.order = channel.names();
  text.friction = "type = manning\n default_friction = 0.03";
  River river(text, channel.geometry());
  const auto console = Korvella::test::consoleOf([&river, &channel] {
    // The outlet depth of 0.3 is already below the critical depth of 0.742 for this discharge.
    InitialDown(channel.bed(channel.x(2)) + 0.3, q).apply(river.grid());
  });
  // The warning names the discharge the curve was computed for.
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("Backwater calculation of INITIAL q_out = 20 m3/s reached a supercritical cross section"),
            std::string::npos)
      << console.err;
  // The critical depth of 0.742 over a width of 10 gives the expected area of about 7.42 in the
  // first cell.
  const double critical = std::cbrt(q * q / (width * width * g));
  EXPECT_NEAR(river.grid().getElement(0).consVar_.area_, width * critical, 1e-3);
}

TEST_F(InitialState, RestartFilesOfThreeAndFourColumns) {
  RiverText text;
  text.order = {"east", "west"};
  River river(text, crossSection("east", 0, rectangle(2, 0, 3)) + crossSection("west", 10, rectangle(2, 0, 3)));
  // The reference points into the chain's own input, so each part of the test only swaps the file
  // name before it builds a new InitialFile.
  KORVparse::IRic1d& block = *river.chain().hydr_ptr->ic_ptr;

  // The row after the closing line repeats west with nines; the 3.5 and 2.5 checked below show
  // that it is not read.
  KORVparse::test::writeFile("four.txt", "#time: 3600\nname A Q Qnum\neast 2.5 1.5 1.25\n"
                                         "west 3.5 2.5 2.25\n#end\nwest 9 9 9\n");
  block.initialFile_ = "four.txt";
  InitialFile four(block, Korvella::getSettings().workingDirectory);
  four.apply(river.grid());
  EXPECT_EQ(four.getInitialTime(), 3600.0);
  // These are references to the elements' state, so after each further apply they show the new
  // values.
  const ConsVar& east = river.grid().getElement(0).consVar_;
  const ConsVar& west = river.grid().getElement(1).consVar_;
  EXPECT_EQ(east.area_, 2.5);  // a name starting with "e" is a name, not the end
  EXPECT_EQ(east.dischargeNum_, 1.25);
  EXPECT_EQ(west.area_, 3.5);
  EXPECT_EQ(west.discharge_, 2.5);
  // Both the current and the new discharge take Q, while the numerical one takes the fourth
  // column.
  EXPECT_EQ(west.dischargeNew_, 2.5);

  // Three columns: Qnum = Q.
  KORVparse::test::writeFile("three.txt", "#time: 60\nname A Q\neast 1 0.5\nwest 2 0.75\n#end\n");
  block.initialFile_ = "three.txt";
  InitialFile three(block, Korvella::getSettings().workingDirectory);
  three.apply(river.grid());
  EXPECT_EQ(east.dischargeNum_, 0.5);
  EXPECT_EQ(west.dischargeNum_, 0.75);

  // A line "end" ends the table too.
  KORVparse::test::writeFile("end.txt", "#time: 0\nname A Q\neast 4 1\nwest 4 1\nend\nwest 7 7\n");
  block.initialFile_ = "end.txt";
  InitialFile ended(block, Korvella::getSettings().workingDirectory);
  ended.apply(river.grid());
  // The 7 behind the closing line must not replace the 4 of the table.
  EXPECT_EQ(west.area_, 4.0);
}

TEST_F(InitialState, UnreadableInitialFilesAreErrorsWithFileAndLine) {
  RiverText text;
  text.order = {"east", "west"};
  River river(text, crossSection("east", 0, rectangle(2, 0, 3)) + crossSection("west", 10, rectangle(2, 0, 3)));
  KORVparse::IRic1d& block = *river.chain().hydr_ptr->ic_ptr;
  struct Case {
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"#time: 0\nname A Q\neast 4 x\nwest 4 1\n",
       "bad.txt', line 3: the numbers cannot be read: 'x' is not a finite number."},
      {"#time: 0\nname A Q\neast 4 1 q\n", "bad.txt', line 3: the numbers cannot be read: 'q'"},
      {"#time: 0\nname A Q\neast nan 1\n", "bad.txt', line 3: the numbers cannot be read: 'nan'"},
      {"#time: 0\nname A Q\neast 4 1e999\n", "line 3: the numbers cannot be read: '1e999'"},
      {"#time: 0\nname A Q\neast 4\n", "line 3: the numbers cannot be read: a row holds the "
                                        "cross section's name, A, Q and optionally Qnum."},
      {"#time: soon\nname A Q\n", "bad.txt', line 1: the numbers cannot be read: 'soon'"},
      {"#time: inf\nname A Q\n", "bad.txt', line 1: the numbers cannot be read: 'inf'"},
      // a row lost, a row twice
      {"#time: 0\nname A Q\neast 4 1\n#end\n",
       "KCInitialFile: Unknown cross section name 'west': the initial condition file '"},
      {"#time: 0\nname A Q\neast 4 1\n#end\n", "bad.txt' holds no row for it (1 rows for the 2 "
                                                "cross sections of the chain)."},
      {"#time: 0\nname A Q\neast 4 1\nwest 4 1\neast 4 2\n#end\n",
       "bad.txt', line 5: a second row of the cross section 'east' (the first on line 3)."},
      // cut inside the last row, whose numbers still read
      {"#time: 0\nname A Q\neast 4 1\nwest 4 1.", "bad.txt' ends after line 4 without its closing line \"#end\""},
      {"#time: 0\nname A Q\n", "bad.txt' ends after line 2 without its closing line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The same file is overwritten for every case, so the expected messages can share its name.
    KORVparse::test::writeFile("bad.txt", c.content);
    block.initialFile_ = "bad.txt";
    // Building and applying both happen inside the capture, so a case passes whichever of the two
    // reports the fault.
    const auto console = Korvella::test::consoleOf([&block, &river] {
      InitialFile(block, Korvella::getSettings().workingDirectory).apply(river.grid());
    });
    EXPECT_NE(Korvella::test::unwrapped(console.err).find(c.message), std::string::npos)
        << console.err;
  }
  block.initialFile_ = "missing.txt";
  // Here the object is only built, not applied: a file that cannot be opened is reported by the
  // constructor.
  const auto missing = Korvella::test::consoleOf(
      [&block] { InitialFile(block, Korvella::getSettings().workingDirectory); });
  EXPECT_NE(Korvella::test::unwrapped(missing.err).find("missing.txt' could not be opened."),
            std::string::npos);
}

TEST_F(InitialState, DryStartEmptiesEveryElement) {
  RiverText text;
  text.order = {"east", "west"};
  River river(text, crossSection("east", 0, rectangle(2, 0, 3)) + crossSection("west", 10, rectangle(2, 0, 3)));
  // The first element is filled beforehand, so the zeros below must come from the dry start and
  // not from a fresh grid.
  river.setState(0, 1.0, 1.0);
  InitialDry().apply(river.grid());
  EXPECT_EQ(river.grid().getElement(0).consVar_.area_, 0.0);
  EXPECT_EQ(river.grid().getElement(0).consVar_.dischargeNum_, 0.0);
}

}  // namespace
}  // namespace KorvChain
