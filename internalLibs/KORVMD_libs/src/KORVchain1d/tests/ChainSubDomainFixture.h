// The in-process fixture of the river-chain sub-domain: a Domain over one river, built and
// started from its runfile model, run to its end, with the river's grid at hand.
#pragma once

#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KorvChain::test {

class ChainSubDomain : public Korvella::test::SettingsGuard {
protected:
  // The run's files go to the test's folder.
  void SetUp() override {
    folder = korv::testing::testFolder();
    Korvella::getSettings().workingDirectory = folder + "/";
  }

  // Builds and starts a Domain over the one river; its console.
  Korvella::test::Console start(const RiverSpec& river, int threads = 1) {
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds(), threads);
      domain->startSimulation();
    });
  }
  void run() {
    Korvella::test::consoleOf([&] { domain->runTimeLoop(); });
  }
  KORVchain_1d& chain() {
    return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front());
  }
  double volume() { return test::volumeOf(chain().getGrid()); }
  double depth(std::size_t i) {
    const Element& element = chain().getGrid().getElement(i);
    return element.getCrossSection()->getTables().waterLevel_ -
           element.getCrossSection()->getGroundLevel();
  }

  std::string folder;
  std::unique_ptr<Korvella::Domain> domain;
};

}  // namespace KorvChain::test
