// OutputSingleStringdef: the history of cross-string quantities (OutputStringdefData) over
// STRINGDEF edge strings with an upstream direction: "<prefix>_sd_<name>_th.dat" or
// "<prefix>_sd_combined_th.dat". The strings belong to the grid. The rates over a string (Q,
// Qsed, conc) are those of the last step, which holds them over its length: their integrals book
// each step's rate times its length (step rates).
#pragma once

#include "KORVplane/output/KPOutputSingleHistory.h"
#include "KORVplane/output/KPOutputStringdefData.h"

namespace KorvPlane {

class OutputSingleStringdef : public OutputSingleHistory {
public:
  // A string without upstream direction, "conc" (plain or accumulated) without the suspended load
  // (suspendedLoad, none without) and "Qsed" without the bed load are errors.
  OutputSingleStringdef(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                        std::string prefix, bool combined, int flushInterval,
                        std::vector<const EdgeString*> strings, const std::vector<std::string>& values,
                        double minWaterDepth, const AdvecDiffCalc* suspendedLoad = nullptr);

  std::size_t getNumItems() const override { return edgeStrings_.size(); }
  void prepareValue(std::size_t) override {}
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override {
    return data_.getValue(*edgeStrings_[item], value, component);
  }
  std::size_t getNumSubValues(std::size_t value) const override { return data_.getNumComponents(value); }
  std::string getValueLabel(std::size_t value, std::size_t component) const override {
    return data_.getValueLabel(value, component);
  }
  // Q, Qsed and conc.
  bool isStepRate(std::size_t value) const override;
  std::vector<std::string> getValueNames() const override;
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override { return "sd"; }

private:
  std::vector<const EdgeString*> edgeStrings_;
  OutputStringdefData data_;
};

}  // namespace KorvPlane
