// The Domain's controllers: made from the CONTROLLER blocks before the sub-domains, their
// monitors attached to the 1D and 2D sub-domains as they are made, the controlled series
// handed to the boundaries by region and name, and their files closed with the Domain.
#include "ControllerTestSupport.h"
#include "DomainTestSupport.h"
#include "FailureReport.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Korvella {
namespace {

using test::json;

// A 1D sub-domain double whose elements the controllers can measure.
class MeasuredChain : public test::SubDomainDouble, public test::ChainModelDouble {
public:
  MeasuredChain(Domain& owner, const std::string& name, std::vector<std::string>& events)
      : SubDomainDouble(owner, name, test::SubDomainSpec{}, events), ChainModelDouble(name) {
    // CS1 is the one element set here. The controller blocks of these tests give no set point, so
    // the deviation expected later is this level itself, 500.25.
    elements["CS1"].level = 500.25;
  }
};

class MeasuredPlane : public test::SubDomainDouble, public test::PlaneModelDouble {
public:
  MeasuredPlane(Domain& owner, const std::string& name, std::vector<std::string>& events)
      : SubDomainDouble(owner, name, test::SubDomainSpec{}, events), PlaneModelDouble(name) {
    // Plane elements are keyed by number, not by name: the position "plane.3003" has to lead to
    // this entry.
    elements[3003].level = 7.0;
  }
};

// A valid chain of the cross sections CS1 and CS2 whose boundaries are named gate (upstream)
// and weir (downstream).
json region(const std::string& name) {
  json region = test::chainRegion(name);
  // The order in the BOUNDARY array matters: entry 0 is the upstream boundary and entry 1 the
  // downstream one. The names given here are what a position such as "river.gate" refers to.
  region["HYDRAULICS"]["BOUNDARY"][0]["name"] = "gate";
  region["HYDRAULICS"]["BOUNDARY"][1]["name"] = "weir";
  return region;
}

// Both position and boundary are written as region, dot, name: "river.CS1" picks an element to
// measure, "river.weir" a boundary to steer.
json controller(const std::string& name, const std::string& type, const std::string& position,
                const std::string& boundary) {
  return {{"name", name},
          {"type", type},
          {"output", "yes"},
          {"output_time_step", 10},
          {"MONITORED_VARIABLE", {{{"name", "wl"}, {"type", "wse"}, {"position", position}}}},
          {"MANIPULATED_VARIABLE",
           {{{"name", "weir"}, {"position", boundary}, {"start_value", 501.5}}}}};
}

class DomainControllers : public test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
    kinds = scenario.kinds();
    // Replaces the scenario's chain maker by one whose sub-domains have measurable elements. The
    // lambda holds the fixture's address, so kinds must not be used beyond the fixture's life.
    kinds.regions["KORVCHAIN_1D"] = [this](Domain& domain, KORVparse::InputBlock& block) {
      domain.adoptSubDomain(std::make_unique<MeasuredChain>(
          domain, block.getTagNamed("region_name", 0)->getRawValue(), scenario.events));
    };
  }

  // Returns a Domain that is set up but whose time loop has not run; tests ask the series for
  // values themselves.
  std::unique_ptr<Domain> started(const json& content) {
    auto domain = test::domainFromModel(test::runfileModel(content), kinds);
    domain->startSimulation();
    return domain;
  }

  std::string folder;
  test::Scenario scenario;
  DomainKinds kinds;
};

TEST_F(DomainControllers, ControllersMeasureTheirSubDomainsAndSteerTheirBoundaries) {
  auto domain = started({{"KORVCHAIN_1D", {region("river")}},
                         {"CONTROLLER", {controller("c1", "PID", "river.CS1", "river.gate"),
                                         controller("c2", "PID", "river.CS1", "river.weir")}}});
  const auto& controllers = domain->getControllers();
  ASSERT_EQ(controllers.size(), 2u);
  EXPECT_TRUE(controllers[0]->isReady());
  EXPECT_EQ(controllers[1]->getName(), "c2");
  BoundaryControlledSerie* weir = domain->getManipulationSerie("river", "weir");
  ASSERT_NE(weir, nullptr);
  // Addresses are compared, not values: the boundary must get the very series that the controller
  // owns, since a copy would not follow it.
  EXPECT_EQ(weir, &controllers[1]->getManipulatedSerie(0));
  EXPECT_EQ(domain->getManipulationSerie("river", "gate"), &controllers[0]->getManipulatedSerie(0));
  // A boundary without a controller gives null, and so does a swapped pair: region and name are
  // not interchangeable.
  EXPECT_EQ(domain->getManipulationSerie("river", "inflow"), nullptr);
  EXPECT_EQ(domain->getManipulationSerie("weir", "river"), nullptr);
  EXPECT_EQ(weir->getValue(10.0, 1.0), 501.5);  // no coefficients: the start value stays
  EXPECT_DOUBLE_EQ(controllers[1]->getMonitor(0).getDeviation(), 500.25);
  // Destroying the Domain closes the controller's file, so this has to come before the reading.
  // The reference controllers and the pointer weir are invalid from here on.
  domain.reset();
  std::ifstream file(folder + "/controller_c2.txt");
  std::string line, last;
  while (std::getline(file, line)) last = line;
  EXPECT_EQ(last, "# CLOSING");
}

TEST_F(DomainControllers, APlaneSubDomainGetsItsMonitors) {
  kinds.regions["KORVPLANE_2D"] = [this](Domain& domain, KORVparse::InputBlock& block) {
    domain.adoptSubDomain(std::make_unique<MeasuredPlane>(
        domain, block.getTagNamed("region_name", 0)->getRawValue(), scenario.events));
  };
  getSettings().continueOnError = true;  // the plane's boundary blocks do not exist yet
  // Declared outside the lambda so that the Domain outlives the capture of its start-up messages.
  std::unique_ptr<Domain> domain;
  test::consoleOf([&] {
    domain = started({{"KORVPLANE_2D", {test::planeRegion("plane")}},
                      {"CONTROLLER", {controller("c", "PID", "plane.3003", "plane.weir")}}});
  });
  ASSERT_TRUE(domain->getControllers().front()->isReady());
  // The value is asked for first and the monitor read afterwards; 7.0 is the level set for element
  // 3003.
  domain->getManipulationSerie("plane", "weir")->getValue(1.0, 1.0);
  EXPECT_DOUBLE_EQ(domain->getControllers().front()->getMonitor(0).getMeasuredValue(), 7.0);
}

TEST_F(DomainControllers, AStrategyThisProgramDoesNotHaveEndsTheRun) {
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        started({{"KORVCHAIN_1D", {region("river")}},
                 {"CONTROLLER", {controller("c", "HID", "river.CS1", "river.weir")}}});
      },
      "The HID controller is not suppported."));
}

TEST_F(DomainControllers, AChainWithoutElementsForTheControllersIsAnInternalFault) {
  // Undoes the replacement made in SetUp: the scenario's own chain double has no elements to
  // offer, so attaching the monitor must fail.
  kinds = scenario.kinds();
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        started({{"KORVCHAIN_1D", {region("river")}},
                 {"CONTROLLER", {controller("c", "PID", "river.CS1", "river.weir")}}});
      },
      "must offer its elements to the controllers"));
}

}  // namespace
}  // namespace Korvella
