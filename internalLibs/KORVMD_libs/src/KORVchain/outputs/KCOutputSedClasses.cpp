/*
 * Writes one text block per output time with the grain make-up of the bed, section by section.
 * write first picks the soils that take part, then prints their numbers, column titles, layer
 * thicknesses and one row per grain class. All these rows walk the same list of soils and layers
 * in the same order, and that order alone ties a figure to its column.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/outputs/KCSedimentOutputs.h"

#include <iomanip>

namespace KorvChain {

OutputSedClasses::OutputSedClasses(Grid& grid, TimeStep& timeStep, const std::string& path,
                                   double interval, double minWaterDepth,
                                   const Korvella::ISedParameters& sedParameters)
    : Output(grid, timeStep, interval, minWaterDepth), sedParameters_(sedParameters) {
  openRecords(file_, path + "Sed.txt", "", {Korvella::labelledTime("Time [s]:"), true});
}

namespace {
// A mixture may hold fewer classes than the run has; the absent ones print as 0, which keeps the
// columns filled.
double fraction(const Korvella::GrainMixture& mixture, std::size_t c) {
  return c < mixture.size() ? mixture[c] : 0.0;
}
}  // namespace

void OutputSedClasses::write(double) {
  std::ostream& out = file_;
  // The time with its own precision, not the one the previous block's fractions left.
  out << "Time [s]:  " << std::setprecision(6) << timeStep_.getTime();
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    CrossSection& section = *grid_.getElement(i).getCrossSection();
    out << "\ncross section: " << section.getSectionName() << "\n";
    std::vector<const SoilDescription*> shown;
    std::vector<std::size_t> numbers;
    for (std::size_t j = 0; j < section.getNumSoils(); ++j) {
      // Soils without weight get no columns. numbers keeps the original index of the others, so
      // with soil 1 skipped the titles read 0, 2.
      if (section.getSoil(j).getWeight() <= 0.0) continue;
      shown.push_back(&section.getSoil(j));
      numbers.push_back(j);
    }
    out << "soil number ";
    for (std::size_t s = 0; s < shown.size(); ++s) {
      out << std::setprecision(4) << std::setw(13) << numbers[s];
      for (std::size_t k = 0; k < shown[s]->layers_.size(); ++k) out << "           ";
    }
    out << "\ngrain class";
    for (const SoilDescription* soil : shown) {
      out << "           al";
      for (std::size_t k = 0; k < soil->layers_.size(); ++k) out << "      sl" << std::setw(3) << k;
    }
    out << "\nlayerthick.";
    for (const SoilDescription* soil : shown) {
      const Korvella::BedloadContrVol* volume = soil->controlVolume_;
      // A layer stores only its bottom level, so its thickness is the bottom above it minus its
      // own. With a control volume ending at 99.9 and layers at 99.5 and 98.0, the row shows 0.4
      // and 1.5.
      double above = volume ? volume->getLowerBoundary() : 0.0;
      out << std::setprecision(6) << std::setw(13) << (volume ? volume->getThickness() : 0.0);
      for (const auto& layer : soil->layers_) {
        out << std::setw(13) << above - layer->getValue();
        above = layer->getValue();
      }
    }
    out << "\n";
    for (std::size_t c = 0; c < sedParameters_.getNumGrainClasses(); ++c) {
      out << std::setprecision(6) << std::setw(11) << sedParameters_.getGrainDiameter(c)
          << std::setprecision(4);
      for (const SoilDescription* soil : shown) {
        const Korvella::BedloadContrVol* volume = soil->controlVolume_;
        out << std::setw(13) << (volume ? fraction(volume->getMixture(), c) : 0.0);
        for (const auto& layer : soil->layers_)
          out << std::setw(13) << fraction(layer->getMixture(), c);
      }
      out << "\n";
    }
  }
  out << "\n";
  file_.written();
}

}  // namespace KorvChain
