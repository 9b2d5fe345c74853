// The grid: element lengths (one cross section, reversed and disordered chains), the bed
// slopes of an edge, the momentum flux of a dry element, and the cross-section dump.
#include "ChainTestSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace KorvChain {
namespace {

using test::crossSection;
using test::rectangle;
using test::River;
using test::RiverText;

// The tests share three sections and vary the order in which the chain links them; lengths, edges
// and slopes follow from that order and the distances.
class ChainGrid : public KORVparse::test::InTestFolder {
protected:
  // The gaps of 100 and 200 differ on purpose of the checks: a mix-up of left and right halves
  // would show in the middle element.
  static std::string sections() {
    return crossSection("A", 0, rectangle(2, 1.0, 3)) + crossSection("B", 100, rectangle(2, 0.5, 3)) +
           crossSection("C", 300, rectangle(2, 0.0, 3));
  }
  static RiverText text(std::vector<std::string> order) {
    RiverText river;
    river.order = std::move(order);
    return river;
  }
};

TEST_F(ChainGrid, ElementLengthsAreHalfTheDistancesToTheNeighbours) {
  River forward(text({"A", "B", "C"}), sections());
  // Three elements have two edges between them and one at each end.
  EXPECT_EQ(forward.grid().getNumEdges(), 4u);
  const Element& middle = forward.grid().getElement(1);
  // Half of the 100 to A and half of the 200 to C add up to a length of 150.
  EXPECT_EQ(middle.leftHalfLength_, 50.0);
  EXPECT_EQ(middle.rightHalfLength_, 100.0);
  EXPECT_EQ(middle.length_, 150.0);
  EXPECT_FALSE(middle.isBoundaryElement_);
  EXPECT_TRUE(forward.grid().getElement(0).isBoundaryElement_);
  // An end element has a neighbour on one side only, so it gets just that half, 100 / 2.
  EXPECT_EQ(forward.grid().getElement(0).length_, 50.0);
  EXPECT_TRUE(forward.grid().getFirstEdge().getFlux()->isBoundary());
  EXPECT_FALSE(forward.grid().getEdge(1).getFlux()->isBoundary());

  River reversed(text({"C", "B", "A"}), sections());  // against the distance coordinate
  // Distances fall along this chain, yet the length must stay positive.
  EXPECT_EQ(reversed.grid().getElement(1).length_, 150.0);

  River single(text({"B"}), sections());
  // Without neighbours both halves are 0, but the element still has an edge on each side.
  EXPECT_EQ(single.grid().getNumEdges(), 2u);
  EXPECT_EQ(single.grid().getElement(0).length_, 0.0);
  EXPECT_TRUE(single.grid().getElement(0).isBoundaryElement_);

  // The distances run 0, 300, 100, so the direction turns within the chain and the warning is due.
  const auto console = Korvella::test::consoleOf([this] { River(text({"A", "C", "B"}), sections()); });
  EXPECT_NE(Korvella::test::unwrapped(console.err).find("Probably, the cross sections are not ordered."),
            std::string::npos);
}

TEST_F(ChainGrid, BedSlopesFollowTheFlowAndDryElementsCarryNoMomentum) {
  River river(text({"A", "B", "C"}), sections());
  // The bottom levels are computed first because the slopes below are differences of them.
  for (std::size_t i = 0; i < 3; ++i) river.grid().getElement(i).getCrossSection()->computeMeanBottomLevel();
  Edge& edge = river.grid().getEdge(2);  // B (0.5) to C (0.0) over 200 m
  // The slope is (0.0 - 0.5) / 200, negative where the bed falls along the chain.
  EXPECT_DOUBLE_EQ(edge.getBedSlope(), -0.0025);
  // The limit caps the magnitude and keeps the sign.
  EXPECT_DOUBLE_EQ(edge.getLimitedBedSlope(0.001), -0.001);
  // Both elements beside the edge get a negative discharge, which turns the sign of the slope; the
  // limit of 1.0 is too wide to act.
  river.setState(1, 1.5, -2.0);
  river.setState(2, 1.5, -2.0);
  EXPECT_DOUBLE_EQ(edge.getLimitedBedSlope(1.0), 0.0025);  // flowing upstream

  Element& dry = river.grid().getElement(0);
  // A discharge left on a dry element must give 0, not a division by an area of zero.
  dry.consVar_.dischargeNum_ = 3.0;
  EXPECT_EQ(dry.getMomentumFlux(0.0), 0.0);
}

TEST_F(ChainGrid, TheDumpListsTheSectionAndEverySlice) {
  River river(text({"A"}), crossSection("A", 0, {{0, 1}, {1, 0}, {2, 1}}));
  CrossSection& section = *river.grid().getElement(0).getCrossSection();
  section.dump();
  std::ifstream in(Korvella::resolvePath("dump_crosssection_A.dat", ""));
  std::stringstream dump;
  dump << in.rdbuf();
  // A search backwards from position 0 can match only at the start, so this checks how the dump
  // begins.
  EXPECT_EQ(dump.str().rfind("sectionName_ = A\nlCoord_ = 0\n", 0), 0u);
  EXPECT_NE(dump.str().find("numSlices = 2\n--------------- slice 0----------------\nwidth_ = 1\n"),
            std::string::npos);
  EXPECT_NE(dump.str().find("--------------- slice 1----------------\n"), std::string::npos);
}

}  // namespace
}  // namespace KorvChain
